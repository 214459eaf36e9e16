// The two clocks: ticks for time-outs and timers, and the calendar for statistics.
#pragma once

#include <cstdint>

// Milliseconds since the system started. The count wraps, so compare two through ticksBetween.
int32_t ut_get_tick_count();

// Negative when `to` lies before `from`.
constexpr int32_t ticksBetween(int32_t from, int32_t to) {
  return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

constexpr int32_t tickAfter(int32_t tick, int32_t milliseconds) {
  return static_cast<int32_t>(static_cast<uint32_t>(tick) + static_cast<uint32_t>(milliseconds));
}

// Milliseconds and microseconds since 1601-01-01 UTC.
uint64_t ut_time_ms();
uint64_t ut_time_us();
