#pragma once
// Play statistics, kept on this machine. The app reports named events; each
// is appended, with the time it happened and this run's session id, to an
// outbox file in the data folder (analytics.db, beside the progress store).
//
// logEvent never waits for the disk: events go to a queue that a writer
// thread of the client's own appends in batches, in the order they were
// logged. Shutting the client down writes everything still queued first.
// When the outbox cannot be opened or written the client says so once in the
// log and keeps running; the events are then lost, never the run.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace analytics {

struct PendingEvent;

class Client {
 public:
  // Opens or creates <dataDir>/analytics.db (creating dataDir too) on the
  // writer thread, so the caller does not wait for it either.
  explicit Client(std::filesystem::path dataDir);
  ~Client();  // close()
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Returns at once; safe from any thread.
  void logEvent(std::string_view name);
  // Waits until every event logged so far is written, or known to be lost.
  void flush();
  // Writes what is queued and stops the writer. Later logEvent calls are
  // ignored, including by loggedThisRun. Calling it again does nothing.
  void close();

  const std::string& sessionId() const { return session_; }
  // Names logged in this run, oldest first, whether or not they reached the disk.
  std::vector<std::string> loggedThisRun() const;

  // The process-wide client the app's code uses; nullptr when none is set.
  // A client stops being current when it is destroyed.
  static Client* current();
  static void setCurrent(Client* client);

  // Runs on the writer thread before each batch is written, so tests can
  // hold the writer back. Pass an empty function to remove it.
  void setWriteHookForTesting(std::function<void()> hook);

 private:
  void run();
  void stopWriting();

  const std::filesystem::path dataDir_;
  const std::string session_;

  mutable std::mutex mutex_;
  std::condition_variable work_;     // the writer waits here for events or close()
  std::condition_variable written_;  // flush() waits here for the writer
  std::vector<PendingEvent> queue_;
  std::vector<std::string> logged_;
  std::uint64_t queued_ = 0;   // events ever handed to the writer
  std::uint64_t handled_ = 0;  // of those, written or lost
  bool closing_ = false;       // close() was called: new events are ignored
  bool writerGone_ = false;    // no writer any more: events are kept in memory only
  std::function<void()> writeHook_;

  std::mutex closeMutex_;  // one close() joins the writer, others wait for it
  std::thread writer_;
};

struct OutboxEvent {
  std::int64_t id;
  std::string time;     // UTC, ISO-8601 with milliseconds
  std::string session;  // 32 hex digits, one per run
  std::string name;
};

// The outbox of a data folder, oldest first; empty when nothing was ever
// logged there. Only reads. Throws std::runtime_error naming the file when
// it cannot be read.
std::vector<OutboxEvent> readOutbox(const std::filesystem::path& dataDir);

// One line per event, "<time>  <first 8 digits of the session>  <name>";
// gives the number of lines. Throws like readOutbox.
size_t printOutbox(const std::filesystem::path& dataDir, std::ostream& out);

}  // namespace analytics
