// The store shared with, and surviving, other processes. Each child is a fork
// of this test program that only opens a store, writes and reports back
// through a pipe; every wait on a child is bounded so a fault fails the test
// instead of hanging it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/store/progress_store.h"
#include "engine/store/store_test_support.h"

namespace engine {
namespace {

using namespace store_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A forked child running `body(fdToParent)`; the body's result is its exit code.
class Child {
 public:
  explicit Child(const std::function<int(int)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::close(fds[0]);
      ::alarm(60);  // never outlives a test that lost track of it
      clearLoggedLines();
      int code = 100;
      try {
        code = body(fds[1]);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "child failed: %s\n", e.what());
      }
      ::_exit(code);
    }
    ::close(fds[1]);
    fd_ = fds[0];
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    kill();
    if (fd_ >= 0) ::close(fd_);
  }

  // Reads exactly `size` bytes; false if the child ended or `limit` passed first.
  bool receive(void* data, size_t size, std::chrono::milliseconds limit) {
    auto* out = static_cast<char*>(data);
    const auto deadline = Clock::now() + limit;
    while (size > 0) {
      if (!readable(deadline)) return false;
      const ssize_t n = ::read(fd_, out, size);
      if (n <= 0) return false;
      out += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  // The child's exit code, or -1 after killing it when it has not ended within `limit`.
  int exitCode(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    char sink[256];
    // The pipe reaches its end when the child's last descriptor closes, at exit.
    while (readable(deadline)) {
      if (::read(fd_, sink, sizeof sink) <= 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    kill();
    return -1;
  }

  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  bool readable(Clock::time_point deadline) const {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      const int rc = ::poll(&p, 1, static_cast<int>(left));
      if (rc > 0) return true;
      if (rc == 0 || errno != EINTR) return false;
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
};

void send(int fd, int value) {
  if (::write(fd, &value, sizeof value) != sizeof value) ::_exit(90);
}

// Lets several children start their work at the same moment.
class StartLine {
 public:
  StartLine() {
    if (::pipe(fds_) != 0) throw std::runtime_error("pipe failed");
  }
  ~StartLine() {
    for (int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }
  // In a child: blocks until the parent calls go() (or ends).
  void wait() {
    ::close(fds_[1]);
    char c;
    while (::read(fds_[0], &c, 1) < 0 && errno == EINTR) {
    }
  }
  void go() {
    ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

bool anyLineContains(std::string_view text) {
  for (const auto& line : loggedLines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(ProgressStoreProcessTest, AWriteSurvivesTheProcessBeingKilled) {
  TempDir dir;
  Child child([&](int toParent) {
    auto store = ProgressStore::open(dir.path());
    store->setString("UserName", "Zoé");
    // Keeps writing so the kill lands in the middle of a write.
    for (int i = 1;; ++i) {
      store->setInt("Count", i);
      send(toParent, i);
    }
    return 0;
  });

  int confirmed = 0;
  while (confirmed < 20) ASSERT_TRUE(child.receive(&confirmed, sizeof confirmed, 10s)) << "the child stopped writing";
  child.kill();

  clearLoggedLines();
  auto store = ProgressStore::open(dir.path());
  EXPECT_EQ(store->getString("UserName"), "Zoé");
  EXPECT_GE(store->getInt("Count"), confirmed) << "a write that had returned was lost";
  EXPECT_FALSE(anyLineContains("damaged"));
  EXPECT_EQ(query(store->file(), "PRAGMA integrity_check"), "ok");
}

TEST(ProgressStoreProcessTest, TwoProcessesWritingAtOnceKeepEveryValue) {
  TempDir dir;
  StartLine start;
  constexpr int kWrites = 200;
  auto writer = [&](std::string player) {
    return [&, player](int) {
      start.wait();
      auto store = ProgressStore::open(dir.path());  // both open a folder that is still empty
      for (int i = 0; i < kWrites; ++i) {
        store->setInt(player + " " + std::to_string(i), i);
        store->setString("Last", player);
      }
      return anyLineContains("could not") ? 1 : 0;
    };
  };
  Child aurel(writer("Aurel"));
  Child zoe(writer("Zoé"));
  start.go();

  EXPECT_EQ(aurel.exitCode(60s), 0);
  EXPECT_EQ(zoe.exitCode(60s), 0);

  auto store = ProgressStore::open(dir.path());
  for (const std::string player : {"Aurel", "Zoé"}) {
    for (int i = 0; i < kWrites; ++i) ASSERT_EQ(store->getInt(player + " " + std::to_string(i), -1), i) << player;
  }
  EXPECT_THAT(store->getString("Last"), ::testing::AnyOf("Aurel", "Zoé"));
  EXPECT_EQ(store->entries().size(), 2u * kWrites + 1);
  EXPECT_EQ(query(store->file(), "PRAGMA integrity_check"), "ok");
}

// A full disk, made real by capping the size any file of the child may reach.
TEST(ProgressStoreProcessTest, AWriteToAFullDiskIsAnsweredFalseLoggedAndLosesNothing) {
  TempDir dir;
  Child child([&](int toParent) {
    auto store = ProgressStore::open(dir.path());
    store->setString("UserName", "Zoé");
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the cap then fails instead of killing
    const rlimit cap{256 * 1024, 256 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) return 10;
    const std::string filler(4096, 'x');
    for (int i = 0; i < 1000; ++i) {
      const std::string key = "Filler " + std::to_string(i);
      clearLoggedLines();
      if (!store->setString(key, filler)) {
        if (!anyLineContains("could not save \"" + key + "\" in " + store->file().string())) return 14;
        const auto& failure = store->lastWriteFailure();
        if (!failure || failure->cause != WriteFailure::Cause::DiskFull) return 15;
        if (failure->message.find("free some disk space") == std::string::npos) return 16;
        if (store->getString("UserName") != "Zoé") return 11;
        if (store->hasKey(key)) return 12;
        send(toParent, i);
        return 0;
      }
    }
    return 13;  // the disk never filled
  });

  int failedAt = -1;
  ASSERT_TRUE(child.receive(&failedAt, sizeof failedAt, 30s));
  ASSERT_EQ(child.exitCode(10s), 0);

  auto store = ProgressStore::open(dir.path());
  EXPECT_EQ(store->getString("UserName"), "Zoé");
  for (int i = 0; i < failedAt; ++i) EXPECT_TRUE(store->hasKey("Filler " + std::to_string(i))) << i;
  EXPECT_FALSE(store->hasKey("Filler " + std::to_string(failedAt)));
  EXPECT_EQ(query(store->file(), "PRAGMA integrity_check"), "ok");
}

// Root writes whatever the permission bits say, so a child meant to meet
// them runs as the unprivileged account instead, in a folder given to it.
constexpr uid_t kNobody = 65534;

void handToOrdinaryUser(const fs::path& dir) {
  if (::geteuid() != 0) return;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (::chown(e.path().c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown failed");
  }
  if (::chown(dir.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown failed");
}

void becomeOrdinaryUser() {
  if (::geteuid() != 0) return;
  if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(91);
}

TEST(ProgressStoreProcessTest, AFileThatCannotBeWrittenIsNamedAndNothingIsLeftBehind) {
  for (const char* blocked : {"progress.db", "progress.db-wal", "progress.db-shm"}) {
    SCOPED_TRACE(blocked);
    TempDir dir;
    ProgressStore::open(dir.path())->setInt("CardOpen", 1);
    const fs::path file = dir.path() / "progress.db";
    const fs::path blocking = dir.path() / blocked;
    if (!fs::exists(blocking)) writeBytes(blocking, "");  // an empty log or index, as SQLite leaves them
    handToOrdinaryUser(dir.path());
    fs::permissions(blocking, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto before = filesStartingWith(dir.path(), "progress.db");

    Child refused([&](int) {
      becomeOrdinaryUser();
      try {
        ProgressStore::open(dir.path());
        return 1;
      } catch (const StoreError& e) {
        const std::string message = e.what();
        if (message.find(blocking.string()) == std::string::npos ||
            message.find("can only be read") == std::string::npos) {
          std::fprintf(stderr, "message: %s\n", e.what());
          return 2;
        }
        return message.find("make it writable") == std::string::npos ? 3 : 0;
      }
    });
    EXPECT_EQ(refused.exitCode(30s), 0);
    EXPECT_EQ(filesStartingWith(dir.path(), "progress.db"), before) << "the refused start made files";

    // Once the user has fixed the permissions, every write is kept again.
    fs::permissions(blocking, fs::perms::owner_write, fs::perm_options::add);
    Child fixed([&](int) {
      becomeOrdinaryUser();
      if (!ProgressStore::open(dir.path())->setInt("CardOpen", 2)) return 1;
      return ProgressStore::open(dir.path())->getInt("CardOpen") == 2 ? 0 : 2;
    });
    EXPECT_EQ(fixed.exitCode(30s), 0);
    EXPECT_EQ(ProgressStore::open(dir.path())->getInt("CardOpen"), 2);
  }
}

}  // namespace
}  // namespace engine
