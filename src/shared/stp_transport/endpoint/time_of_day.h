// The local time in the form 13:05:09.123456.
#pragma once

#include <cstddef>

// Stores the time and `suffix` as far as they fit, and returns the length of both.
int ut_format_time_of_day(char* buffer, size_t size, const char* suffix);

// A new text, which the caller releases.
char* ut_new_time_of_day();

// A static text, which the next call overwrites.
const char* ut_time_of_day();
