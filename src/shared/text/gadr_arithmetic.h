// Calculating with target addresses. Results wrap within arithmeticMask(), so nothing carries into a
// segment. A form with `out`, which may be an operand, clears the bits that the mode does not have; a form
// that works in place leaves them alone.
#pragma once

#include <concepts>
#include <cstdint>

#include "text/gadr.h"

// These also add or subtract the segments, and clear like a form with `out`.
void gadr_add(gadr* out, const gadr* a, const gadr* b);
void gadr_sub(gadr* out, const gadr* a, const gadr* b);
inline void gadr_sub_in_place(gadr* a, const gadr* b) { gadr_sub(a, a, b); }

void gadr_add_u64(gadr* out, const gadr* a, uint64_t n);
inline void gadr_sub_u64(gadr* out, const gadr* a, uint64_t n) { gadr_add_u64(out, a, 0 - n); }
inline void gadr_add_u32(gadr* out, const gadr* a, int32_t n) { gadr_add_u64(out, a, n); }
inline void gadr_sub_u32(gadr* out, const gadr* a, int32_t n) { gadr_sub_u64(out, a, n); }

void gadr_add_u64_in_place(gadr* a, uint64_t n);
inline void gadr_sub_u64_in_place(gadr* a, uint64_t n) { gadr_add_u64_in_place(a, 0 - n); }
inline void gadr_add_u32_in_place(gadr* a, int32_t n) { gadr_add_u64_in_place(a, n); }
inline void gadr_sub_u32_in_place(gadr* a, int32_t n) { gadr_sub_u64_in_place(a, n); }
inline void gadr_add_in_place(gadr* a, const gadr* b) { gadr_add_u64_in_place(a, gadr_to_u64(b)); }

// In place, unless `a` is invalid.
void gadr_add_valid(gadr* a, const gadr* b);
void gadr_add_u32_valid(gadr* a, int32_t n);

// a - b. Offsets differ by a signed 16-bit number. In the other modes the first gives a signed 32-bit
// number, the second all the mode's bits.
int64_t gadr_difference(const gadr* a, const gadr* b);
int64_t gadr_difference64(const gadr* a, const gadr* b);

// A factor of 0 or 1 changes nothing. The 64-bit mode rounds the factor down to a power of two; the others
// do not scale "no address", and the 32-bit mode clears the high word.
void gadr_mul_pow2(gadr* a, int factor);
void gadr_div_pow2(gadr* a, unsigned factor);

// An alignment of 0 and an invalid address change nothing. Aligning up warns unless it is a power of two.
void gadr_align_down(gadr* a, unsigned alignment);
void gadr_align_up(gadr* a, int alignment);

// A number stands for the low word alone.
gadr& operator&=(gadr& a, const gadr& b);
gadr& operator|=(gadr& a, const gadr& b);
gadr& operator&=(gadr& a, uint32_t n);
gadr& operator|=(gadr& a, uint32_t n);
inline gadr operator&(gadr a, uint32_t n) { return a &= n; }

// Scale by a power of two.
gadr& operator<<=(gadr& a, int bits);
gadr& operator>>=(gadr& a, int bits);
inline gadr operator<<(gadr a, int bits) { return a <<= bits; }
inline gadr operator>>(gadr a, int bits) { return a >>= bits; }

gadr operator++(gadr& a, int);
gadr operator--(gadr& a, int);

// Like the forms that work in place, on a copy.
gadr operator+(gadr a, const gadr& b);
gadr operator-(gadr a, const gadr& b);
gadr operator+(gadr a, int32_t n);
gadr operator-(gadr a, int32_t n);
gadr operator+(gadr a, uint32_t n);
gadr operator-(gadr a, uint32_t n);

// A 64-bit number is added to both words, whatever the mode.
template <typename T>
concept Integer64 = std::integral<T> && sizeof(T) == sizeof(uint64_t);

gadr operator+(gadr a, Integer64 auto n) {
  gadr_from_u64(&a, gadr_to_u64(&a) + n);
  return a;
}

gadr operator-(gadr a, Integer64 auto n) { return a + (0 - static_cast<uint64_t>(n)); }
