// For writing packets out by hand.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// The bytes of little-endian 32-bit words.
inline std::string words(std::initializer_list<int64_t> values) {
  std::string bytes;
  for (const int64_t value : values) {
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
  }
  return bytes;
}
