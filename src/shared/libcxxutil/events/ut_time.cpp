#include "libcxxutil/events/ut_time.h"

#include "core/os.h"

int32_t ut_get_tick_count() { return static_cast<int32_t>(os_tick_count()); }

uint64_t ut_time_ms() { return os_system_time_us() / 1000; }

uint64_t ut_time_us() { return os_system_time_us(); }
