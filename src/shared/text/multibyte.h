// Characters of the C run time's current multibyte locale.
#pragma once

#include <cstddef>
#include <cstdint>

// The longest character of the locale that gen_setlocale set last; 8 before that and after a refusal.
int gen_mb_cur_max();
char* gen_setlocale(int category, const char* locale);

// The length of the first character: 1 for an invalid one, 0 at the end of the text, -1 for null.
int gen_mblen(const char* text);

// The same, but -1 for an invalid character as well.
int strictCharacterLength(const char* text);

// A new text with the characters in reverse order; null when there are none or one is invalid.
char* gen_mb_reverse(const char* text);

// 0 for null.
size_t gen_wcslen(const wchar_t* text);

// Converts the 16-bit character at the cursor and steps over it. Returns the number of bytes written,
// -1 when the locale lacks the character, and 0, without a step, at the terminating zero.
int gen_wctomb_next(char* out, const int16_t** cursor);

// Store through `out` unless it is null. The first returns the place behind the value, the second `out`.
int16_t* gen_put_u16(int16_t* out, int16_t value);
uint64_t* gen_clear_u64(uint64_t* out);
