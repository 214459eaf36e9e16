#include "stp_transport/endpoint/time_of_day.h"

#include <chrono>
#include <ctime>

#include "core/format.h"
#include "core/memory.h"

namespace {

constexpr size_t kTimeOfDayBytes = sizeof "13:05:09.123456";

}  // namespace

int ut_format_time_of_day(char* buffer, size_t size, const char* suffix) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto second = floor<seconds>(now);
  const std::time_t time = system_clock::to_time_t(second);
  const std::tm* converted = std::localtime(&time);
  const std::tm local = converted ? *converted : std::tm{};
  return gen_snprintf(buffer, size, "%02d:%02d:%02d.%06d%s", local.tm_hour, local.tm_min, local.tm_sec,
                      static_cast<int>(duration_cast<microseconds>(now - second).count()),
                      suffix ? suffix : "");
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
