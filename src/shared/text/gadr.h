// An address on the target, of whatever width. The process-wide mode says how its two words are read.
#pragma once

#include <cstdint>

struct gadr {
  uint32_t low = 0;
  uint32_t high = 0;
};

// The offset is the lower half of the low word, the segment its upper half.
enum GadrMode : int {
  kGadr16Bit = 0,  // the offset alone
  kGadr16Bit16Seg = 1,
  kGadr32Bit = 2,  // the mode at first
  kGadr64Bit = 3,
};

// Returns the previous mode.
int gadr_set_mode(int mode);
int gadr_get_mode();

inline bool gadr_is_mode_16bit() { return gadr_get_mode() == kGadr16Bit; }
inline bool gadr_is_mode_16bit_16seg() { return gadr_get_mode() == kGadr16Bit16Seg; }
inline bool gadr_is_mode_32bit() { return gadr_get_mode() == kGadr32Bit; }
inline bool gadr_is_mode_64bit() { return gadr_get_mode() == kGadr64Bit; }

// Whether the mode is one of the two that calculate with the offset.
inline bool isOffsetMode() { return gadr_is_mode_16bit() || gadr_is_mode_16bit_16seg(); }

// The bits of gadr_to_u64() that the mode calculates with, and those that it compares. Only the segment
// of the segmented mode is among the second but not the first.
uint64_t arithmeticMask();
uint64_t valueMask();

// What names no mode is reported as an error, and gives "unknown" or the answer for the 32-bit mode.
// The encoding is the one byte in which a mode travels.
const char* adr_name_from_mode(int mode);
int gadr_get_mode_for_adr_byte_size(int bytes, int segmentBytes);
int gadr_encoding_from_mode(int mode);
int gadr_mode_from_encoding(uint8_t encoding);

// The value that means "no address" in every mode.
constexpr uint64_t kNoAddress = UINT64_MAX;

// These are the same in every mode.
constexpr uint64_t gadr_to_u64(const gadr* a) { return uint64_t{a->high} << 32 | a->low; }
constexpr void gadr_from_u64(gadr* a, uint64_t value) {
  *a = {static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
}
constexpr void gadr_from_u32(gadr* a, uint32_t value) { *a = {value, 0}; }
constexpr void gadr_clear(gadr* a) { *a = {}; }
constexpr void gadr_set_invalid(gadr* a) { gadr_from_u64(a, kNoAddress); }
constexpr uint16_t offsetOf(const gadr* a) { return static_cast<uint16_t>(a->low); }
constexpr uint16_t segmentOf(const gadr* a) { return static_cast<uint16_t>(a->low >> 16); }

// The bits of the address that the mode calculates with.
inline uint64_t activeBits(const gadr* a) { return gadr_to_u64(a) & arithmeticMask(); }

// In the 64-bit mode, fills a high word of 0 with the top bit of the low word.
void gadr_sign_extend(gadr* a);

// An address is invalid when its active bits are all ones.
bool gadr_is_invalid(const gadr* a);
bool gadr_is_valid(const gadr* a);
bool gadr_is_zero(const gadr* a);
bool gadr_is_nonzero(const gadr* a);
bool gadr_is_zero_or_invalid(const gadr* a);
bool gadr_is_nonzero_valid(const gadr* a);

// Whether the address fits the mode. One that does not loses its high word, with a warning if `report`.
bool gadr_check_format(gadr* a, bool report);
