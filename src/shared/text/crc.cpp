#include "text/crc.h"

#include <span>

namespace {

constexpr uint32_t kCrc32Polynomial = 0xEDB88320;

constexpr uint32_t shiftOutByte(uint32_t crc, uint32_t polynomial) {
  for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? polynomial : 0);
  return crc;
}

std::span<const uint8_t> spanOf(const void* bytes, size_t length) {
  return {static_cast<const uint8_t*>(bytes), length};
}

}  // namespace

constexpr std::array<uint32_t, 256> kCrc32Table = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t byte = 0; byte < table.size(); ++byte) table[byte] = shiftOutByte(byte, kCrc32Polynomial);
  return table;
}();

uint32_t gen_crc32(const void* bytes, size_t length) { return ~gen_crc32_update(bytes, length, kCrc32Start); }

uint32_t gen_crc32_update(const void* bytes, size_t length, uint32_t crc) {
  for (const uint8_t byte : spanOf(bytes, length)) crc = (crc >> 8) ^ kCrc32Table[(crc ^ byte) & 0xFF];
  return crc;
}

uint32_t gen_crc_reflected_update(const void* bytes, size_t length, uint32_t crc, uint32_t polynomial) {
  for (const uint8_t byte : spanOf(bytes, length)) crc = shiftOutByte(crc ^ byte, polynomial);
  return crc;
}

void gen_crc_msb_update(const void* bytes, size_t length, uint32_t* crc, uint32_t polynomial) {
  uint32_t value = *crc;
  for (const uint8_t byte : spanOf(bytes, length)) {
    value ^= uint32_t{byte} << 24;
    for (int bit = 0; bit < 8; ++bit) value = (value << 1) ^ (value >> 31 ? polynomial : 0);
  }
  *crc = value;
}

void gen_crc_10211021_update(const void* bytes, size_t length, uint32_t* crc) {
  gen_crc_msb_update(bytes, length, crc, 0x10211021);
}
