// Bytes as hexadecimal text, with the low nibble first: 0x1F is written "f1".
#pragma once

#include <cstddef>
#include <cstdint>

// -1 for anything but a hexadecimal digit.
constexpr int gen_hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A new text.
char* gen_hex_encode(const void* bytes, size_t count);

// A new buffer of `count` bytes; null when there are none or a digit is bad. An odd last one is ignored.
uint8_t* gen_hex_decode(const char* text, int* count);
