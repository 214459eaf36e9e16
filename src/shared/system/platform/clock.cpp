#include "system/platform/clock.h"

#include <algorithm>
#include <ctime>

#include "core/os.h"

int64_t (*gen_time_hook)(int64_t* result) = gen_time;

int64_t gen_time(int64_t* result) {
  const int64_t now = std::time(nullptr);
  if (result) *result = now;
  return now;
}

void gen_sleep_ms(uint32_t milliseconds) { os_sleep_ms(milliseconds); }

int gen_sleep(uint32_t seconds) {
  constexpr uint32_t kLongestSleep = UINT32_MAX / 1000;
  os_sleep_ms(std::min(seconds, kLongestSleep) * 1000);
  return 0;
}

int gen_yield() {
  os_sleep_ms(0);
  return 0;
}
