#pragma once

#include <cstdarg>

// A new text, which the caller releases through the free hook. A null format is reported and gives null.
char* gen_asprintf(const char* format, ...);
char* gen_vasprintf(const char* format, va_list args);
