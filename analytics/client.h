#pragma once
// Play statistics, kept on this machine. The app reports named events; each
// is appended, with the time it happened and this run's session id, to an
// outbox file in the data folder (analytics.db, beside the progress store).
//
// logEvent writes the event before it returns, in a transaction of its own,
// so an event logged is kept even when the program is killed right after:
// the outbox keeps a write-ahead log, whose commits survive a killed process
// without waiting for the disk (tens of microseconds an event; see
// bench/analytics_bench.cpp). When the outbox cannot be opened or written
// the client says so once in the log and keeps running; the events are then
// lost, never the run.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace analytics {

class OutboxWriter;

class Client {
 public:
  // Opens or creates <dataDir>/analytics.db (creating dataDir too).
  explicit Client(std::filesystem::path dataDir);
  ~Client();  // close()
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Returns once the event is written, or known to be lost; safe from any thread.
  void logEvent(std::string_view name);
  // Every event is written by the time logEvent returns; kept for callers
  // that want to say they rely on it.
  void flush();
  // Closes the outbox. Later logEvent calls are ignored, including by
  // loggedThisRun. Calling it again does nothing.
  void close();

  const std::string& sessionId() const { return session_; }
  // Names logged in this run, oldest first, whether or not they reached the disk.
  std::vector<std::string> loggedThisRun() const;

  // The process-wide client the app's code uses; nullptr when none is set.
  // A client stops being current when it is destroyed.
  static Client* current();
  static void setCurrent(Client* client);

 private:
  const std::filesystem::path dataDir_;
  const std::string session_;

  mutable std::mutex mutex_;
  std::unique_ptr<OutboxWriter> outbox_;  // null once closed, or when it could not be opened
  std::vector<std::string> logged_;
  std::uint64_t lost_ = 0;  // events lost since writing last worked
  bool closing_ = false;    // close() was called: new events are ignored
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
