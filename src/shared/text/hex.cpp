#include "text/hex.h"

#include <span>

#include "core/memory.h"
#include "text/inspect.h"

char* gen_hex_encode(const void* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  char* text = gen_alloc_array<char>(2 * count + 1);
  char* out = text;
  for (const uint8_t byte : std::span(static_cast<const uint8_t*>(bytes), count)) {
    *out++ = kDigits[byte & 0xF];
    *out++ = kDigits[byte >> 4];
  }
  return text;
}

uint8_t* gen_hex_decode(const char* text, int* count) {
  *count = gen_strlen_int(text) / 2;
  if (*count <= 0) return nullptr;
  GenPtr<uint8_t[]> bytes(gen_alloc_array<uint8_t>(*count));
  for (uint8_t& byte : std::span(bytes.get(), *count)) {
    const int low = gen_hex_value(*text++);
    const int high = gen_hex_value(*text++);
    if (low < 0 || high < 0) return nullptr;
    byte = static_cast<uint8_t>(high << 4 | low);
  }
  return bytes.release();
}
