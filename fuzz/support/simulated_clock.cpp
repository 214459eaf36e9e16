// A clock that no input can wait on: a sleep moves it at once, and so does looking at it.
#include "core/os.h"

namespace {

// With this step a wait that only polls reaches its limit of ten seconds in a few rounds.
constexpr uint64_t kStepMs = 1000;

uint64_t nowMs = 0;

}  // namespace

uint32_t os_tick_count() { return static_cast<uint32_t>(nowMs += kStepMs); }

uint64_t os_system_time_us() { return nowMs * 1000; }

void os_sleep_ms(uint32_t milliseconds) { nowMs += milliseconds; }
