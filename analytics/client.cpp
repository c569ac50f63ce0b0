/*
 * Passes each named event to the outbox as an append of one and also keeps its name in memory. One
 * mutex covers the writer, the name list, the loss count and the closing flag, so stamping,
 * writing and closing never overlap. Without a writer, as after a failed open, names are still
 * listed but not stored. The process-wide client sits in a separate atomic pointer that does not
 * own it.
 */
#include "analytics/client.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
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
    outbox_ = OutboxWriter::open(dataDir_);
  } catch (const std::exception& e) {
    engine::logError("analytics: {}. The events of this run are not kept.", e.what());
  }
}

Client::~Client() {
  close();
  Client* self = this;
  // Clears the pointer only if it still holds this client; otherwise the exchange fails and
  // another current client stays in place.
  g_current.compare_exchange_strong(self, nullptr);
}

void Client::logEvent(std::string_view name) {
  // Stamped under the lock so times never run backwards within a run
  // (short of the system clock itself being set back).
  std::lock_guard lock(mutex_);
  if (closing_) return;
  logged_.emplace_back(name);
  if (!outbox_) return;
  const std::vector<PendingEvent> event{{std::string(name), std::chrono::system_clock::now()}};
  // A failing disk is reported once per stretch of failures, not per event.
  if (const std::optional<std::string> failure = outbox_->append(session_, event)) {
    if (lost_ == 0) {
      engine::logError("analytics: could not write the event \"{}\" to the outbox {}: {}; it is lost, and later "
                       "ones too until writing works again (free some disk space or make the folder writable)",
                       name, outbox_->file().string(), *failure);
    }
    // Two failed appends take this from 0 to 2: only the first logs an error, and the next success
    // reports 2 and starts again from 0.
    ++lost_;
  } else if (lost_ > 0) {
    engine::logInfo("analytics: writing to the outbox {} works again; {} event(s) were lost", outbox_->file().string(),
                    lost_);
    lost_ = 0;
  }
}

void Client::flush() {}

void Client::close() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  outbox_.reset();
}

std::vector<std::string> Client::loggedThisRun() const {
  std::lock_guard lock(mutex_);
  return logged_;
}

Client* Client::current() { return g_current.load(); }

void Client::setCurrent(Client* client) { g_current.store(client); }

}  // namespace analytics
