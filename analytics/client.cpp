#include "analytics/client.h"

#include <atomic>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "analytics/fields.h"
#include "analytics/outbox.h"
#include "engine/base/log.h"

namespace analytics {

namespace {

std::atomic<Client*> g_current{nullptr};

}  // namespace

Client::Client(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)), session_(newSessionId()) {
  try {
    writer_ = std::thread([this] { run(); });
  } catch (const std::system_error& e) {
    engine::logError("analytics: could not start the thread that writes {}: {}; the events of this run are not kept",
                     outboxFile(dataDir_).string(), e.what());
    writerGone_ = true;
  }
}

Client::~Client() {
  close();
  Client* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

void Client::logEvent(std::string_view name) {
  {
    std::lock_guard lock(mutex_);
    if (closing_) return;
    logged_.emplace_back(name);
    if (writerGone_) return;
    // Stamped under the lock so times never run backwards within a run
    // (short of the system clock itself being set back).
    queue_.push_back({std::string(name), std::chrono::system_clock::now()});
    ++queued_;
  }
  work_.notify_one();
}

void Client::flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = queued_;
  written_.wait(lock, [&] { return handled_ >= target || writerGone_; });
}

void Client::close() {
  std::lock_guard closing(closeMutex_);
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  work_.notify_one();
  if (writer_.joinable()) writer_.join();
}

std::vector<std::string> Client::loggedThisRun() const {
  std::lock_guard lock(mutex_);
  return logged_;
}

Client* Client::current() { return g_current.load(); }

void Client::setCurrent(Client* client) { g_current.store(client); }

void Client::setWriteHookForTesting(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  writeHook_ = std::move(hook);
}

void Client::stopWriting() {
  {
    std::lock_guard lock(mutex_);
    writerGone_ = true;
    handled_ += queue_.size();
    queue_.clear();
  }
  written_.notify_all();
}

void Client::run() {
  std::unique_ptr<OutboxWriter> outbox;
  try {
    outbox = OutboxWriter::open(dataDir_);
  } catch (const std::exception& e) {
    engine::logError("analytics: {}. The events of this run are not kept.", e.what());
    stopWriting();
    return;
  }

  // A failing disk is reported once per stretch of failures, not per batch.
  std::uint64_t lost = 0;
  std::vector<PendingEvent> batch;
  for (;;) {
    std::function<void()> hook;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return !queue_.empty() || closing_; });
      if (queue_.empty()) break;  // closing, and everything is written
      batch.swap(queue_);
      hook = writeHook_;
    }
    if (hook) hook();
    if (const std::optional<std::string> failure = outbox->append(session_, batch)) {
      if (lost == 0) {
        engine::logError("analytics: could not write {} event(s) to the outbox {}: {}; they are lost, and later "
                         "ones too until writing works again (free some disk space or make the folder writable)",
                         batch.size(), outbox->file().string(), *failure);
      }
      lost += batch.size();
    } else if (lost > 0) {
      engine::logInfo("analytics: writing to the outbox {} works again; {} event(s) were lost",
                      outbox->file().string(), lost);
      lost = 0;
    }
    {
      std::lock_guard lock(mutex_);
      handled_ += batch.size();
    }
    written_.notify_all();
    batch.clear();
  }
  outbox.reset();
  stopWriting();
}

}  // namespace analytics
