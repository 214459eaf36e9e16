// Comparisons that accept null. Where case is ignored, only that of the ASCII letters is.
#pragma once

#include <cstdint>

// Null equals only null. The "equal" forms ignore case, the "n" forms look at `n` bytes at most.
bool gen_streq(const char* a, const char* b);
bool gen_strequal(const char* a, const char* b);
bool gen_strneq(const char* a, const char* b, uint64_t n);
bool gen_strnequal(const char* a, const char* b, uint64_t n);

// The C library's strcmp, with null as the empty text.
int gen_strcmp(const char* a, const char* b);

// Return -1, 0 or 1, with null as the empty text. Bytes are signed: those from 0x80 sort before ASCII.
int gen_strcasecmp(const char* a, const char* b);
int gen_strncmp(const char* a, const char* b, int n);
int gen_strncasecmp(const char* a, const char* b, int64_t n);

// Every text has a null prefix or suffix, and a null text has no other.
bool gen_strprefix(const char* text, const char* prefix);
bool gen_strnprefix(const char* text, const char* prefix, int n);
bool gen_strcaseprefix(const char* text, const char* prefix);
bool gen_strncaseprefix(const char* text, const char* prefix, int n);
bool gen_strsuffix(const char* text, const char* suffix);
