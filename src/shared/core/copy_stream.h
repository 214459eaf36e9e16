#pragma once

#include <cstdint>
#include <cstdio>

constexpr int kCopySourceEnded = -1;  // too early, or with an error
constexpr int kCopyWriteFailed = -2;

// Copies `count` bytes, or all that is left when `count` is negative. After an odd count one more byte is
// read and dropped: the padding of an archive member. Returns 0 or one of the codes above.
int gen_copy_stream(FILE* source, FILE* destination, int64_t count);
