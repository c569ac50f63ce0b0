#include "engine/platform/platform.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/base/log.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/tavi-platform-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Waits (bounded) for a file the fake opener writes from its own process.
bool waitForFile(const fs::path& p) {
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(p) && !readAll(p).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(OpenLink, PassesTheUrlAsOneArgumentWithoutAShell) {
  TempDir dir;
  auto out = dir.path / "args.txt";
  auto opener = dir.path / "opener.sh";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  engine::platform::setLinkOpener(opener.string());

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
  for (const char* url : {"https://example.org/\x7f", "https://example.org/\x1b[2J"})
    EXPECT_FALSE(engine::platform::openLink(url)) << url;
  ::testing::internal::CaptureStderr();
  engine::platform::openLink("javascript:\x1b]0;pwned\x07\x7f");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
  EXPECT_EQ(said.find('\x7f'), std::string::npos) << said;
  EXPECT_NE(said.find("javascript:\\x1b]0;pwned\\x07\\x7f"), std::string::npos) << said;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(dir.path / "opened"));
  engine::platform::setLinkOpener("");
}

TEST(OpenLink, RefusesOtherSchemesAndLogsAMarketLinkWithNoHandler) {
  engine::setLogEcho(false);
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

TEST(CacheFolder, ClearingRemovesFilesAndFoldersButNeverFollowsALinkOutside) {
  TempDir home;
  ::setenv("XDG_CACHE_HOME", home.path.c_str(), 1);
  auto cache = engine::platform::cacheFolder();
  EXPECT_EQ(cache, home.path / "tavi");

  TempDir outside;
  std::ofstream(outside.path / "precious.txt") << "keep me";
  std::ofstream(cache / "a.tmp") << "x";
  fs::create_directories(cache / "sub/deeper");
  std::ofstream(cache / "sub/deeper/b.tmp") << "y";
  fs::create_directory_symlink(outside.path, cache / "link-to-outside");
  fs::create_directory_symlink(outside.path, cache / "sub/inner-link");

  EXPECT_EQ(engine::platform::clearCacheFolder(), 3);
  EXPECT_TRUE(fs::exists(cache));
  EXPECT_TRUE(fs::is_empty(cache));
  EXPECT_EQ(readAll(outside.path / "precious.txt"), "keep me");
  ::unsetenv("XDG_CACHE_HOME");
}

TEST(Vibrate, CountsAndCallsTheWindowsHandler) {
  int shakes = 0;
  engine::platform::setVibrationHandler([&] { ++shakes; });
  int before = engine::platform::vibrationCount();
  engine::platform::vibrate();
  engine::platform::vibrate();
  EXPECT_EQ(engine::platform::vibrationCount() - before, 2);
  EXPECT_EQ(shakes, 2);
  engine::platform::setVibrationHandler(nullptr);
}

}  // namespace
