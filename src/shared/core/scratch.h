// A process-wide ring of buffers for short-lived results. It has as many slots as any caller has asked
// for, and a buffer stays as it is until the ring comes round to it again. Callers never free one.
#pragma once

#include <cstddef>

// The next buffer, of at least `size` bytes; null when `size` is 0.
void* gen_scratch_buffer(int slots, size_t size);
void* gen_scratch_buffer_zeroed(int slots, size_t size);

// Null for null.
char* gen_scratch_strdup(int slots, const char* text);
