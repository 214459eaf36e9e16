#include "text/gadr_arithmetic.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

#include "core/messages.h"

namespace {

void setActiveBits(gadr* a, uint64_t bits) {
  const uint64_t mask = arithmeticMask();
  gadr_from_u64(a, (gadr_to_u64(a) & ~mask) | (bits & mask));
}

gadr advanced(gadr a, uint64_t n) {
  gadr_add_u64_in_place(&a, n);
  return a;
}

template <typename Operation>
void combine(gadr* out, const gadr* a, const gadr* b, Operation operation) {
  const auto combineWithin = [&](uint64_t mask) {
    return operation(gadr_to_u64(a) & mask, gadr_to_u64(b) & mask) & mask;
  };
  const uint64_t segmentMask = valueMask() & ~arithmeticMask();
  gadr_from_u64(out, combineWithin(segmentMask) | combineWithin(arithmeticMask()));
}

template <typename Operation>
void scale(gadr* a, uint32_t factor, Operation operation) {
  if (factor <= 1) return;
  if (gadr_is_mode_64bit()) {
    gadr_from_u64(a, operation(gadr_to_u64(a), std::bit_floor(factor)));
  } else if (isOffsetMode()) {
    if (gadr_to_u64(a) != kNoAddress) setActiveBits(a, operation(activeBits(a), factor));
  } else {
    if (gadr_is_valid(a)) setActiveBits(a, operation(activeBits(a), factor));
    a->high = 0;
  }
}

template <typename Operation>
gadr& shift(gadr& a, int bits, Operation operation) {
  constexpr int kLargestStep = 30;
  for (bits = std::min(bits, 64); bits > 0; bits -= kLargestStep) {
    scale(&a, 1U << std::min(bits, kLargestStep), operation);
  }
  return a;
}

}  // namespace

void gadr_add(gadr* out, const gadr* a, const gadr* b) { combine(out, a, b, std::plus()); }

void gadr_sub(gadr* out, const gadr* a, const gadr* b) { combine(out, a, b, std::minus()); }

void gadr_add_u64(gadr* out, const gadr* a, uint64_t n) {
  const gadr sum = advanced(*a, n);
  gadr_from_u64(out, gadr_to_u64(&sum) & valueMask());
}

void gadr_add_u64_in_place(gadr* a, uint64_t n) { setActiveBits(a, gadr_to_u64(a) + n); }

void gadr_add_valid(gadr* a, const gadr* b) {
  if (gadr_is_valid(a)) gadr_add_in_place(a, b);
}

void gadr_add_u32_valid(gadr* a, int32_t n) {
  if (gadr_is_valid(a)) gadr_add_u32_in_place(a, n);
}

int64_t gadr_difference(const gadr* a, const gadr* b) {
  return static_cast<int32_t>(gadr_difference64(a, b));
}

int64_t gadr_difference64(const gadr* a, const gadr* b) {
  const uint64_t difference = (gadr_to_u64(a) - gadr_to_u64(b)) & arithmeticMask();
  return isOffsetMode() ? static_cast<int16_t>(difference) : static_cast<int64_t>(difference);
}

void gadr_mul_pow2(gadr* a, int factor) { scale(a, factor, std::multiplies()); }

void gadr_div_pow2(gadr* a, unsigned factor) { scale(a, factor, std::divides()); }

void gadr_align_down(gadr* a, unsigned alignment) {
  if (alignment == 0 || gadr_is_invalid(a)) return;
  a->low -= static_cast<uint32_t>(activeBits(a)) % alignment;
}

void gadr_align_up(gadr* a, int alignment) {
  if (alignment == 0 || gadr_is_invalid(a)) return;
  const auto unit = static_cast<uint32_t>(alignment);
  if (!std::has_single_bit(unit)) gen_warning("gadr_align_up: expected alignment to be power of 2");
  gadr_add_u32_in_place(a, static_cast<int32_t>(unit - 1));
  setActiveBits(a, gadr_to_u64(a) & ~uint64_t{unit - 1});
}

gadr& operator&=(gadr& a, const gadr& b) { return a = {a.low & b.low, a.high & b.high}; }
gadr& operator|=(gadr& a, const gadr& b) { return a = {a.low | b.low, a.high | b.high}; }
gadr& operator&=(gadr& a, uint32_t n) { return a &= gadr{n, UINT32_MAX}; }
gadr& operator|=(gadr& a, uint32_t n) { return a |= gadr{n, 0}; }

gadr& operator<<=(gadr& a, int bits) { return shift(a, bits, std::multiplies()); }
gadr& operator>>=(gadr& a, int bits) { return shift(a, bits, std::divides()); }

gadr operator++(gadr& a, int) { return std::exchange(a, a + 1); }
gadr operator--(gadr& a, int) { return std::exchange(a, a - 1); }

gadr operator+(gadr a, const gadr& b) { return advanced(a, gadr_to_u64(&b)); }

gadr operator-(gadr a, const gadr& b) {
  gadr_sub_in_place(&a, &b);
  return a;
}

gadr operator+(gadr a, int32_t n) { return advanced(a, n); }
gadr operator-(gadr a, int32_t n) { return advanced(a, -int64_t{n}); }
gadr operator+(gadr a, uint32_t n) { return advanced(a, n); }
gadr operator-(gadr a, uint32_t n) { return advanced(a, -int64_t{n}); }
