// Formatting into buffers, new texts and streams, all through the engine of format_engine.h.
// A function that takes a va_list leaves it unread.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Store at most size - 1 characters and a NUL, and return the length of the whole text.
int gen_snprintf(char* buffer, size_t size, const char* format, ...);
int gen_vsnprintf(char* buffer, size_t size, const char* format, va_list args);

// The same, but a GenFormatError goes to `onError`, when that is given, and its result is returned.
int gen_vsnprintf_checked(char* buffer, size_t size, const char* format, va_list args,
                          int (*onError)(int error));

// A new text, which the caller releases through the free hook.
char* gen_strprintf(const char* format, ...);
char* gen_vstrprintf(const char* format, va_list args);

// Return the number of characters that the stream accepted; -1 for a null stream or format.
int gen_fprintf(FILE* stream, const char* format, ...);
int gen_vfprintf(FILE* stream, const char* format, va_list args);

// Writes `value` as hexadecimal ('x') or signed decimal ('d') into a buffer of at least 21 bytes.
// A null buffer or another style ends the process.
char* gen_str64(char* buffer, int64_t value, char style);
