// The order of target addresses: unsigned, over the bits of valueMask().
#pragma once

#include <cstdint>

#include "text/gadr.h"

// Return -1, 0 or 1.
int gadr_compare(const gadr* a, const gadr* b);
int gadr_compare_u64(const gadr* a, uint64_t n);
inline int gadr_compare_u32(const gadr* a, uint32_t n) { return gadr_compare_u64(a, n); }

inline bool gadr_equal(const gadr* a, const gadr* b) { return gadr_compare(a, b) == 0; }
inline bool gadr_not_equal(const gadr* a, const gadr* b) { return gadr_compare(a, b) != 0; }
inline bool gadr_less(const gadr* a, const gadr* b) { return gadr_compare(a, b) < 0; }
inline bool gadr_less_equal(const gadr* a, const gadr* b) { return gadr_compare(a, b) <= 0; }
inline bool gadr_less_u32(const gadr* a, uint32_t n) { return gadr_compare_u32(a, n) < 0; }
inline bool gadr_less_equal_u32(const gadr* a, uint32_t n) { return gadr_compare_u32(a, n) <= 0; }

// a <= b, where `b` may have wrapped through 0: by less than half of all addresses, or in the 64-bit mode
// from the last 4 GiB into the first.
bool gadr_le_wrap(const gadr* a, const gadr* b);
inline bool gadr_gt_wrap(const gadr* a, const gadr* b) { return !gadr_le_wrap(a, b); }

// Return one of their arguments. The 16-bit mode reports an error and compares the whole low words.
const gadr* gadr_pick_min(const gadr* a, const gadr* b);
const gadr* gadr_pick_max(const gadr* a, const gadr* b);

// Copy that argument, without its high word unless the mode has one.
void gadr_min(gadr* out, const gadr* a, const gadr* b);
void gadr_max(gadr* out, const gadr* a, const gadr* b);

// -1 when `x` lies below [base, end), 0 inside, 1 at or above its end. A range may wrap as far as
// gadr_le_wrap allows; one that goes further holds nothing, and an `x` that it would hold gets a warning.
int gadr_in_range(const gadr* x, const gadr* base, const gadr* end);
int gadr_in_range_u32(const gadr* x, uint32_t base, uint32_t end);
int gadr_in_range_len(const gadr* x, const gadr* base, uint32_t length);
int gadr_in_range_len64(const gadr* x, const gadr* base, uint64_t length);
int gadr_in_range_u32_len(const gadr* x, uint32_t base, uint32_t length);

bool gadr_is_below(const gadr* x, const gadr* base, const gadr* end);
bool gadr_is_inside(const gadr* x, const gadr* base, const gadr* end);
bool gadr_is_at_or_above(const gadr* x, const gadr* base, const gadr* end);
