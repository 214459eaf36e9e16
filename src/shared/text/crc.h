// Cyclic redundancy checks of 32 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The standard CRC-32 of IEEE 802.3.
uint32_t gen_crc32(const void* bytes, size_t length);

// The same in steps: start with kCrc32Start and invert the last result.
constexpr uint32_t kCrc32Start = 0xFFFFFFFF;
uint32_t gen_crc32_update(const void* bytes, size_t length, uint32_t crc);

// Its table: a step is crc = (crc >> 8) ^ kCrc32Table[(crc ^ byte) & 0xFF].
extern const std::array<uint32_t, 256> kCrc32Table;

// Updates for any polynomial, which take each byte from its lowest or from its highest bit.
uint32_t gen_crc_reflected_update(const void* bytes, size_t length, uint32_t crc, uint32_t polynomial);
void gen_crc_msb_update(const void* bytes, size_t length, uint32_t* crc, uint32_t polynomial);

void gen_crc_10211021_update(const void* bytes, size_t length, uint32_t* crc);
