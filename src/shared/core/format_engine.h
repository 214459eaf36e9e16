// The library's own printf. It knows the lengths of C and the platform's I and I64, reads a `long` as
// 32 bits, prints at most 17 significant digits, rounds halves up, and never allocates.
#pragma once

#include <cstdarg>

enum GenFormatError : int {
  kFormatOk = 0,
  kFormatCountRefused = 1,  // %n
  kFormatNullText = 2,
  kFormatBadWideCharacter = 3,
};

using GenOutputFunction = void (*)(char c, void* user);

// Hands each character to `output`, or only counts when that is null. Returns the count, or a negative
// value on error. %n and a null %s are errors only when `error` is given.
int gen_format_engine(void* user, GenOutputFunction output, const char* format, va_list* args,
                      GenFormatError* error);

// The same without an error code. The caller's `args` stay unread.
int gen_vcbprintf(void* user, GenOutputFunction output, const char* format, va_list args);
