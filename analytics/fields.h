#pragma once
// How an event's time and session are written in the outbox.

#include <chrono>
#include <string>

namespace analytics {

// 32 lowercase hex digits (128 bits) from the operating system's random
// source, so runs on different machines never share an id.
std::string newSessionId();

// UTC, ISO-8601 with milliseconds: "2024-02-29T23:59:59.007Z". Fixed width,
// so these strings sort the same way as the times they stand for.
std::string utcTimestamp(std::chrono::system_clock::time_point when);

}  // namespace analytics
