/*
 * Builds one real example of each obstacle in a temporary folder and compares the reason given for
 * it, with an empty reason for the readable file.
 */
#include "engine/base/file_problem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/test_files.h"

namespace {

namespace fs = std::filesystem;

TEST(UnreadableFileReason, NamesWhatIsInTheWay) {
  engine::test::TempDir dir;
  engine::test::writeBytes(dir.path() / "card.png", "x");
  engine::test::writeBytes(dir.path() / "locked.png", "x");
  fs::permissions(dir.path() / "locked.png", fs::perms::none);
  fs::create_directory(dir.path() / "folder.png");
  // Nothing ever writes to this pipe, so the test would hang if the function opened it before
  // checking its type.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.png").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* reason;
  };
  for (Case c : {Case{"card.png", ""}, Case{"missing.png", "does not exist"}, Case{"card.png/inside", "does not exist"},
                 Case{"folder.png", "is a folder, not a file"},
                 Case{"pipe.png", "is not a regular file (a pipe, a device or a socket)"},
                 Case{"locked.png", "cannot be opened: permission denied"}}) {
    // Names the failing entry, as all cases share one expectation.
    SCOPED_TRACE(c.name);
    // Permissions do not bind the superuser.
    if (std::string(c.name) == "locked.png" && ::geteuid() == 0) continue;
    EXPECT_EQ(engine::unreadableFileReason(dir.path() / c.name), c.reason);
  }
}

}  // namespace
