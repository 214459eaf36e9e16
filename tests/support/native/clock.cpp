#include <chrono>
#include <thread>

#include "core/os.h"

namespace {

template <typename Clock>
uint64_t nowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

uint32_t os_tick_count() { return static_cast<uint32_t>(nowUs<std::chrono::steady_clock>() / 1000); }

uint64_t os_system_time_us() {
  constexpr uint64_t kMicrosecondsFrom1601To1970 = 11644473600000000;
  return nowUs<std::chrono::system_clock>() + kMicrosecondsFrom1601To1970;
}

void os_sleep_ms(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
