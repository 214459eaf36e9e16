// Numbers as message bodies and logs write them: "0x" and lower-case digits.
#pragma once

#include <cstddef>

template <typename T>
constexpr size_t kHexNumberBytes = 2 + 2 * sizeof(T);

// Writes at most kHexNumberBytes<T>, without a NUL, and returns their end.
template <typename T>
char* writeHexNumber(char* out, T value, int leastDigits = 1) {
  *out++ = '0';
  *out++ = 'x';
  // A leading zero is overwritten by the next digit, so random data has no branch to mispredict.
#pragma GCC unroll 8
  for (int digit = 2 * sizeof(T) - 1; digit >= 0; --digit) {
    const T upper = value >> 4 * digit;
    *out = "0123456789abcdef"[upper & 0xF];
    out += digit < leastDigits || upper != 0;
  }
  return out;
}
