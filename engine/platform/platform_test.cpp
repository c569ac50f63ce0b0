/*
 * Exercises links, the cache folders and vibration against real processes and files. A shell
 * script in a fresh directory plays the link opener and leaves a file as evidence, while
 * XDG_CACHE_HOME points the cache at another fresh directory. Refusals are checked through return
 * values, logged lines and what is left on disk. The opener, the vibration handler, log echo and
 * the environment outlive a test, so tests that change them reset them in their closing lines.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/base/log.h"

namespace {

namespace fs = std::filesystem;

// A directory of its own for each instance, removed with its contents at scope exit. remove_all
// deletes a symbolic link without following it, so a link to another TempDir does no harm there.
struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/tavi-platform-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same to callers.
std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Waits (bounded) for a file the fake opener writes from its own process.
bool waitForFile(const fs::path& p) {
  for (int i = 0; i < 500; ++i) {
    // The shell creates the output file before printf fills it, so existence alone would be too
    // early a signal.
    if (fs::exists(p) && !readAll(p).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(OpenLink, PassesTheUrlAsOneArgumentWithoutAShell) {
  TempDir dir;
  auto out = dir.path / "args.txt";
  auto opener = dir.path / "opener.sh";
  // The script records its argument count, a bar and the first argument; a URL split into words
  // would show a count above 1.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  engine::platform::setLinkOpener(opener.string());

  // Command substitution, a semicolon, backquotes and quotes: a shell evaluating this text would
  // create "pwned" and change what the opener receives.
  const std::string url = "https://example.org/?q=$(touch " + (dir.path / "pwned").string() + ");echo `id` 'x'";
  ASSERT_TRUE(engine::platform::openLink(url));
  ASSERT_TRUE(waitForFile(out));
  EXPECT_EQ(readAll(out), "1|" + url);
  EXPECT_FALSE(fs::exists(dir.path / "pwned"));
  engine::platform::setLinkOpener("");
}

TEST(OpenLink, RefusesControlCharactersAndLogsTheRefusedLinkInert) {
  TempDir dir;
  auto opener = dir.path / "opener.sh";
  std::ofstream(opener) << "#!/bin/sh\ntouch '" << (dir.path / "opened").string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  engine::platform::setLinkOpener(opener.string());
  // Both links have an accepted scheme and the opener can run, so only the control character, DEL
  // or ESC, can be the reason for refusal.
  for (const char* url : {"https://example.org/\x7f", "https://example.org/\x1b[2J"})
    EXPECT_FALSE(engine::platform::openLink(url)) << url;
  ::testing::internal::CaptureStderr();
  engine::platform::openLink("javascript:\x1b]0;pwned\x07\x7f");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
  EXPECT_EQ(said.find('\x7f'), std::string::npos) << said;
  // The doubled backslashes mean the log holds visible text: the single ESC byte, for example,
  // appears as the four characters \x1b.
  EXPECT_NE(said.find("javascript:\\x1b]0;pwned\\x07\\x7f"), std::string::npos) << said;
  // An opener would run in its own process, so its file could appear late; checking at once could
  // miss it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(dir.path / "opened"));
  engine::platform::setLinkOpener("");
}

TEST(OpenLink, RefusesOtherSchemesAndLogsAMarketLinkWithNoHandler) {
  engine::setLogEcho(false);
  // With no such program even the plain https link returns false, which is why every row expects
  // false and a log line.
  engine::platform::setLinkOpener("/nonexistent/opener");
  struct Case { const char* url; bool accepted; };
  for (auto c : {Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"", false},
                 Case{"market://details?id=tavi", false}, Case{"https://example.org", false},
                 Case{"https://example.org/\x7f", false}}) {
    engine::clearLoggedLines();
    EXPECT_EQ(engine::platform::openLink(c.url), c.accepted) << c.url;
    EXPECT_FALSE(engine::loggedLines().empty()) << c.url;
  }
  engine::clearLoggedLines();
  engine::platform::openLink("market://details?id=tavi");
  ASSERT_EQ(engine::loggedLines().size(), 1u);
  EXPECT_NE(engine::loggedLines()[0].find("market://details?id=tavi"), std::string::npos);
  engine::platform::setLinkOpener("");
  engine::setLogEcho(true);
}

TEST(CacheFolder, ClearingEmptiesTheTemporaryFolderButNeverFollowsALinkOutNorTouchesKeptData) {
  TempDir home;
  ::setenv("XDG_CACHE_HOME", home.path.c_str(), 1);
  auto cache = engine::platform::cacheFolder();
  EXPECT_EQ(cache, home.path / "tavi" / "tmp");
  auto kept = engine::platform::keptCacheFolder("features");
  EXPECT_EQ(kept, home.path / "tavi" / "features");
  std::ofstream(kept / "derived.bin") << "kept";

  TempDir outside;
  std::ofstream(outside.path / "precious.txt") << "keep me";
  std::ofstream(cache / "a.tmp") << "x";
  fs::create_directories(cache / "sub/deeper");
  std::ofstream(cache / "sub/deeper/b.tmp") << "y";
  fs::create_directory_symlink(outside.path, cache / "link-to-outside");
  fs::create_directory_symlink(outside.path, cache / "sub/inner-link");

  // Three entries: a.tmp, link-to-outside and sub. What lies inside sub goes with it but is not
  // counted, and the links are removed while their target keeps its file.
  EXPECT_EQ(engine::platform::clearCacheFolder(), 3);
  EXPECT_TRUE(fs::exists(cache));
  EXPECT_TRUE(fs::is_empty(cache));
  EXPECT_EQ(readAll(outside.path / "precious.txt"), "keep me");
  EXPECT_EQ(readAll(kept / "derived.bin"), "kept");
  ::unsetenv("XDG_CACHE_HOME");
}

TEST(CacheFolder, ACacheThatIsItselfALinkIsNotEmptied) {
  engine::setLogEcho(false);
  // The app's cache folder, or its temporary folder, replaced by a link to
  // a folder that matters.
  for (const char* linked : {"tavi", "tavi/tmp"}) {
    TempDir home, outside;
    std::ofstream(outside.path / "precious.txt") << "keep me";
    // For "tavi" the parent is the home directory, which already exists; for "tavi/tmp" this makes
    // a real tavi folder, so only the last step is a link.
    fs::create_directories((home.path / linked).parent_path());
    fs::create_directory_symlink(outside.path, home.path / linked);
    ::setenv("XDG_CACHE_HOME", home.path.c_str(), 1);
    engine::clearLoggedLines();
    EXPECT_EQ(engine::platform::clearCacheFolder(), 0) << linked;
    EXPECT_EQ(readAll(outside.path / "precious.txt"), "keep me") << linked;
    ASSERT_FALSE(engine::loggedLines().empty()) << linked;
    EXPECT_NE(engine::loggedLines().back().find("symbolic link"), std::string::npos) << engine::loggedLines().back();
  }
  ::unsetenv("XDG_CACHE_HOME");
  engine::setLogEcho(true);
}

TEST(CacheFolder, TheFallbackInTheSharedTemporaryFolderIsThisUsersOnly) {
  engine::setLogEcho(false);
  const std::string own = "tavi-" + std::to_string(::getuid());
  {
    TempDir shared;
    auto dir = engine::platform::userTempFolder(shared.path);
    EXPECT_EQ(dir, shared.path / own);
    struct stat st {};
    // lstat describes the name itself, so a link here would not pass for the folder it points to.
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    // st_mode also carries the file type; the mask leaves only the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  {  // a link planted under our name
    TempDir shared, elsewhere;
    fs::create_directory_symlink(elsewhere.path, shared.path / own);
    EXPECT_TRUE(engine::platform::userTempFolder(shared.path).empty());
  }
  {  // a file planted under our name
    TempDir shared;
    std::ofstream(shared.path / own) << "x";
    EXPECT_TRUE(engine::platform::userTempFolder(shared.path).empty());
  }
  if (::getuid() == 0) {  // another user's folder (only root can make one here)
    TempDir shared;
    fs::create_directory(shared.path / own);
    // Any owner other than the running user, here root with id 0, makes the folder someone else's.
    ASSERT_EQ(::chown((shared.path / own).c_str(), 65534, 65534), 0);
    EXPECT_TRUE(engine::platform::userTempFolder(shared.path).empty());
  }
  {  // our own folder left open to others is closed
    TempDir shared;
    fs::create_directory(shared.path / own);
    ::chmod((shared.path / own).c_str(), 0777);
    auto dir = engine::platform::userTempFolder(shared.path);
    // A folder that is already ours is accepted and not refused, but its mode must come back as
    // 0700 although it was 0777.
    ASSERT_EQ(dir, shared.path / own);
    struct stat st {};
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  engine::setLogEcho(true);
}

TEST(Vibrate, CountsAndCallsTheWindowsHandler) {
  int shakes = 0;
  engine::platform::setVibrationHandler([&] { ++shakes; });
  // The count runs on for the whole process, so the test compares a difference and not an absolute
  // number.
  int before = engine::platform::vibrationCount();
  engine::platform::vibrate();
  engine::platform::vibrate();
  EXPECT_EQ(engine::platform::vibrationCount() - before, 2);
  EXPECT_EQ(shakes, 2);
  // The handler holds a reference to the local shakes, so it must be dropped before the test
  // returns.
  engine::platform::setVibrationHandler(nullptr);
}

}  // namespace
