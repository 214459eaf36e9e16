#include "core/byte_order.h"

#include <algorithm>
#include <cstring>

#include "core/messages.h"

bool gen_u32_to_bytes(uint32_t value, uint8_t* bytes, bool bigEndian) {
  if (!bytes) return false;
  if (bigEndian) value = gen_bswap32(value);
  std::memcpy(bytes, &value, sizeof value);
  return true;
}

bool gen_bytes_to_u32(const uint8_t* bytes, uint32_t* value, bool bigEndian) {
  if (!bytes || !value) return false;
  std::memcpy(value, bytes, sizeof *value);
  if (bigEndian) *value = gen_bswap32(*value);
  return true;
}

bool gen_switch_endian(void* buffer, size_t size, size_t unit) {
  if (!buffer || unit == 0 || size % unit != 0) {
    gen_error("[gen_switch_endian] null buf or unit_size does not divide buf_size evenly");
    return false;
  }
  auto* bytes = static_cast<uint8_t*>(buffer);
  for (size_t at = 0; at < size; at += unit) std::reverse(bytes + at, bytes + at + unit);
  return true;
}
