#include "core/os.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

uint32_t lastError = 0;

template <typename Clock>
uint64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

uint32_t os_tick_count() { return static_cast<uint32_t>(nowMs<std::chrono::steady_clock>()); }

uint64_t os_system_time_ms() {
  constexpr uint64_t kMillisecondsFrom1601To1970 = 11644473600000;
  return nowMs<std::chrono::system_clock>() + kMillisecondsFrom1601To1970;
}

void os_sleep_ms(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint32_t os_last_error() { return lastError; }

void os_set_last_error(uint32_t error) { lastError = error; }

void* os_thread_local_value(uint32_t) { return nullptr; }

void os_write_stderr(std::string_view text) { (void)!write(STDERR_FILENO, text.data(), text.size()); }
