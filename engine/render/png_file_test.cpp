/*
 * Checks that a saved picture loads back with identical pixels, and that a save that fails names
 * the file, the cause and what to do next. The failures are real ones from the operating system: a
 * device that is always full, a folder that does not exist, and a file size limit that cuts a
 * write short. The limit is set in a forked child, which reports back through its exit code, and
 * the parent then looks for leftovers on disk.
 */
#include "engine/render/png_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "engine/base/test_files.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using test::TempDir;
namespace fs = std::filesystem;

// Noise, so the PNG cannot shrink below the size caps used here.
std::vector<std::uint8_t> noise(int width, int height) {
  // A fixed seed gives the same pixels on every run.
  std::mt19937 random(7);
  std::vector<std::uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (auto& b : px) b = static_cast<std::uint8_t>(random());
  return px;
}

TEST(PngFile, APictureWrittenReadsBackTheSame) {
  TempDir dir;
  // Unequal sides, so that swapping width and height would show.
  const auto px = noise(5, 3);
  ASSERT_EQ(savePng(dir.path() / "shot.png", px.data(), 5, 3), std::nullopt);
  auto back = Texture::loadFile((dir.path() / "shot.png").string());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels(), px);
}

TEST(PngFile, AWriteThatFailsSaysWhyAndLeavesNoTruncatedFile) {
  TempDir dir;
  // 64 * 64 * 4 = 16384 bytes of noise, far more than the 1000 byte limit used further down even
  // after compression.
  const auto px = noise(64, 64);
  struct Case {
    const char* what;
    fs::path file;
    const char* cause;
    const char* next;
  } cases[] = {
      {"a full device", "/dev/full", "No space left on device", "free some disk space"},
      {"a missing folder", dir.path() / "none" / "shot.png", "No such file or directory", "check that its folder exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto why = savePng(c.file, px.data(), 64, 64);
    ASSERT_TRUE(why);
    EXPECT_THAT(*why, AllOf(HasSubstr("cannot write " + c.file.string()), HasSubstr(c.cause), HasSubstr(c.next)));
  }

  // A disk that fills halfway through: a child whose files may not grow past 1000 bytes.
  const fs::path file = dir.path() / "half.png";
  // The limit applies to a whole process, and an unprivileged one cannot raise its hard limit
  // again, so only a child may take it on.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the child.
    const rlimit cap{1000, 1000};
    if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) ::_exit(10);
    const auto why = savePng(file, px.data(), 64, 64);
    // Each exit code marks the step that went wrong. _exit skips destructors, so the child does
    // not delete the folder the parent still needs.
    if (!why) ::_exit(11);
    std::fprintf(stderr, "%s\n", why->c_str());
    ::_exit(why->find("File too large; free some disk space") == std::string::npos ? 12 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit code means something only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(file)) << "the truncated file was left behind";
}

}  // namespace
}  // namespace engine
