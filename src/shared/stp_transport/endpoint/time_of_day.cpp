/*
 * Converts the system clock, which counts microseconds from 1601, to local time and writes it as
 * text into a caller's buffer, a new block or a static one.
 */
#include "stp_transport/endpoint/time_of_day.h"

#include <cstdint>
#include <ctime>

#include "core/format.h"
#include "core/memory.h"
#include "core/os.h"
#include "text/inspect.h"

namespace {

constexpr uint64_t kMicrosecondsPerSecond = 1000000;
constexpr uint64_t kSecondsFrom1601To1970 = 11644473600;
// The sample has 15 characters, and sizeof adds the terminating null.
constexpr size_t kTimeOfDayBytes = sizeof "13:05:09.123456";

}  // namespace

int ut_format_time_of_day(char* buffer, size_t size, const char* suffix) {
  const uint64_t now = os_system_time_us();
  const auto time = static_cast<std::time_t>(now / kMicrosecondsPerSecond - kSecondsFrom1601To1970);
  const std::tm* converted = std::localtime(&time);
  // localtime returns null for a time it cannot convert; the clock part then reads 00:00:00.
  const std::tm local = converted ? *converted : std::tm{};
  return gen_snprintf(buffer, size, "%02d:%02d:%02d.%06d%s", local.tm_hour, local.tm_min, local.tm_sec,
                      static_cast<int>(now % kMicrosecondsPerSecond), orEmpty(suffix));
}

char* ut_new_time_of_day() {
  char* text = gen_alloc_array<char>(kTimeOfDayBytes);
  ut_format_time_of_day(text, kTimeOfDayBytes, "");
  return text;
}

const char* ut_time_of_day() {
  static char text[kTimeOfDayBytes];
  ut_format_time_of_day(text, sizeof text, "");
  return text;
}
