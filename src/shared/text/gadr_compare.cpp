#include "text/gadr_compare.h"

#include "core/messages.h"

namespace {

uint64_t valueOf(const gadr* a) { return gadr_to_u64(a) & valueMask(); }

// Whether `to`, which is the smaller, can be reached from `from` by wrapping through 0.
bool isShortWrap(uint64_t from, uint64_t to, uint64_t mask) {
  if (mask == UINT64_MAX) return from >> 32 == UINT32_MAX && to >> 32 == 0;
  return ((to - from) & mask) <= mask / 2;
}

int placeInRange(uint64_t x, uint64_t base, uint64_t end, uint64_t mask) {
  x &= mask;
  base &= mask;
  end &= mask;
  if (x < base && (base <= end || x >= end)) return -1;
  if (base <= end) return x < end ? 0 : 1;
  if (isShortWrap(base, end, mask)) return 0;
  gen_warning("gadr: invalid range");
  return x < base ? -1 : 1;
}

bool exceedsLowWord(const gadr* x) { return valueOf(x) > UINT32_MAX; }

bool isSmallerForPicking(const gadr* a, const gadr* b) {
  if (gadr_is_mode_16bit()) gen_error("gadr: unimplemented 16bit case");
  return gadr_is_mode_64bit() ? gadr_less(a, b) : a->low < b->low;
}

gadr cutToMode(const gadr* a) { return {a->low, gadr_is_mode_64bit() ? a->high : 0}; }

}  // namespace

int gadr_compare(const gadr* a, const gadr* b) { return gadr_compare_u64(a, valueOf(b)); }

int gadr_compare_u64(const gadr* a, uint64_t n) {
  const uint64_t value = valueOf(a);
  return (value > n) - (value < n);
}

bool gadr_le_wrap(const gadr* a, const gadr* b) {
  return gadr_less_equal(a, b) || isShortWrap(valueOf(a), valueOf(b), valueMask());
}

const gadr* gadr_pick_min(const gadr* a, const gadr* b) { return isSmallerForPicking(a, b) ? a : b; }

const gadr* gadr_pick_max(const gadr* a, const gadr* b) {
  // Of two equal addresses, the 64-bit mode picks the first and the others the second.
  if (gadr_is_mode_64bit()) return gadr_less(a, b) ? b : a;
  return isSmallerForPicking(b, a) ? a : b;
}

void gadr_min(gadr* out, const gadr* a, const gadr* b) { *out = cutToMode(gadr_pick_min(a, b)); }

void gadr_max(gadr* out, const gadr* a, const gadr* b) { *out = cutToMode(gadr_pick_max(a, b)); }

int gadr_in_range(const gadr* x, const gadr* base, const gadr* end) {
  return placeInRange(gadr_to_u64(x), gadr_to_u64(base), gadr_to_u64(end), valueMask());
}

int gadr_in_range_u32(const gadr* x, uint32_t base, uint32_t end) {
  return exceedsLowWord(x) ? 1 : placeInRange(x->low, base, end, valueMask() & UINT32_MAX);
}

int gadr_in_range_len(const gadr* x, const gadr* base, uint32_t length) {
  return gadr_in_range_len64(x, base, length);
}

int gadr_in_range_len64(const gadr* x, const gadr* base, uint64_t length) {
  return placeInRange(gadr_to_u64(x), gadr_to_u64(base), gadr_to_u64(base) + length, valueMask());
}

int gadr_in_range_u32_len(const gadr* x, uint32_t base, uint32_t length) {
  const gadr start = {base, 0};
  return exceedsLowWord(x) ? gadr_in_range_len(x, &start, length) : gadr_in_range_u32(x, base, base + length);
}

bool gadr_is_below(const gadr* x, const gadr* base, const gadr* end) {
  return gadr_in_range(x, base, end) < 0;
}

bool gadr_is_inside(const gadr* x, const gadr* base, const gadr* end) {
  return gadr_in_range(x, base, end) == 0;
}

bool gadr_is_at_or_above(const gadr* x, const gadr* base, const gadr* end) {
  return gadr_in_range(x, base, end) > 0;
}
