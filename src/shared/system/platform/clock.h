// The time of day, and letting time pass.
#pragma once

#include <cstdint>

// Seconds since 1970, which are also stored through `result` unless that is null.
int64_t gen_time(int64_t* result);

extern int64_t (*gen_time_hook)(int64_t* result);

void gen_sleep_ms(uint32_t milliseconds);

// Both return 0.
int gen_sleep(uint32_t seconds);
int gen_yield();
