// Conversions between the two byte orders.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t gen_bswap16(uint16_t value) { return __builtin_bswap16(value); }
constexpr uint32_t gen_bswap32(uint32_t value) { return __builtin_bswap32(value); }
constexpr uint64_t gen_bswap64(uint64_t value) { return __builtin_bswap64(value); }

// Store and read four bytes; false for a null pointer.
bool gen_u32_to_bytes(uint32_t value, uint8_t* bytes, bool bigEndian);
bool gen_bytes_to_u32(const uint8_t* bytes, uint32_t* value, bool bigEndian);

// Reverses each unit of the buffer. Reports an error and returns false unless `unit` divides `size`.
bool gen_switch_endian(void* buffer, size_t size, size_t unit);
