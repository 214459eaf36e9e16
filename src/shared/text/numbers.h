// Reading numbers in C notation. `end` may be null; it receives the position behind the digits, or the
// start of the text when there are none.
#pragma once

#include <cstdint>

// The C library's strtoul. A null text gives 0 and a null end.
uint32_t gen_strtoul_int(const char* text, const char** end, int base);
int32_t gen_strtoul_signed(const char* text, const char** end, int base);

// Like C's, with ERANGE or EINVAL in errno, except that a "0x" without digits is no number at all.
// A null text ends the process.
int64_t gen_strtoll(const char* text, const char** end, int base);
uint64_t gen_strtoull(const char* text, const char** end, int base);

// Skips what may stand before a number: spaces, and the characters from backspace to carriage return.
const char* skipNumberPadding(const char* text);

// Whether the text begins with "0x" or "0X".
bool hasHexPrefix(const char* text);

// The smallest value stays as it is.
int64_t gen_llabs(int64_t value);
