/*
 * Walks a multibyte text character by character from its start until a byte limit stops it, and
 * reports where it stopped. findBoundary does the whole scan and the mode decides which side of
 * the limit it ends on; the public functions pick single results from it. Each call scans anew, so
 * a caller that needs several results gets them cheapest from one gen_mb_locate.
 */
#include "text/multibyte_boundaries.h"

#include <algorithm>

#include "text/multibyte.h"

namespace {

struct Boundary {
  int position = 0;
  int count = 0;
  int lastLength = 0;
};

// Always scans from the start: in the middle of a text, a trail byte can pass for a lead byte.
Boundary findBoundary(const char* text, int limit, GenBoundaryMode mode, bool stopOnInvalid = false) {
  if (!text) return {kNoBoundary, kNoBoundary, kNoBoundary};
  // A negative limit acts as 0: the scan then takes in nothing, or the first character in
  // kBoundaryCeil.
  limit = std::max(limit, 0);

  Boundary found;
  int nextLength = 0;
  for (;;) {
    const int length = strictCharacterLength(text + found.position);
    // An invalid byte counts as one character of length 1, so that the scan moves on. Set before
    // the exits because the step back below needs it.
    nextLength = std::max(length, 1);
    if (length == 0 || (length < 0 && stopOnInvalid)) break;
    // Take a one-byte, a two-byte and a one-byte character, with limit 2. Floor stops at 1, since
    // 1 + 2 exceeds 2; ceil still takes the second character and stops at 3.
    if (found.position + (mode == kBoundaryCeil ? 0 : nextLength) > limit) break;
    found = {found.position + nextLength, found.count + 1, nextLength};
  }

  // Steps back over the last whole character: in that example from 1 to 0. At the end of the text
  // nextLength is 1, so limit 4 gives 3, but limit 5 leaves the end, 4. lastLength stays as
  // scanned.
  if (mode == kBoundaryLast && found.count > 0 && found.position + nextLength > limit) {
    found.position -= found.lastLength;
    --found.count;
  }
  return found;
}

const char* boundaryPointer(const char* text, int limit, GenBoundaryMode mode) {
  return gen_mb_locate(text, limit, mode, /*stopOnInvalid=*/false, nullptr, nullptr, nullptr);
}

}  // namespace

const char* gen_mb_locate(const char* text, int limit, GenBoundaryMode mode, bool stopOnInvalid,
                          int* position, int* count, int* lastLength) {
  // The results are left untouched for null.
  if (!text) return nullptr;
  const Boundary found = findBoundary(text, limit, mode, stopOnInvalid);
  if (position) *position = found.position;
  if (count) *count = found.count;
  if (lastLength) *lastLength = found.lastLength;
  return text + found.position;
}

const char* gen_mb_last_ptr(const char* text, int limit) {
  return boundaryPointer(text, limit, kBoundaryLast);
}
// The numeric forms skip gen_mb_locate, because findBoundary supplies kNoBoundary for null.
int gen_mb_last_pos(const char* text, int limit) { return findBoundary(text, limit, kBoundaryLast).position; }
int gen_mb_last_count(const char* text, int limit) { return findBoundary(text, limit, kBoundaryLast).count; }
int gen_mb_last_len(const char* text, int limit) {
  return findBoundary(text, limit, kBoundaryLast).lastLength;
}

const char* gen_mb_floor_ptr(const char* text, int limit) {
  return boundaryPointer(text, limit, kBoundaryFloor);
}
int gen_mb_floor_pos(const char* text, int limit) {
  return findBoundary(text, limit, kBoundaryFloor).position;
}
int gen_mb_floor_count(const char* text, int limit) {
  return findBoundary(text, limit, kBoundaryFloor).count;
}
int gen_mb_floor_len(const char* text, int limit) {
  return findBoundary(text, limit, kBoundaryFloor).lastLength;
}

const char* gen_mb_ceil_ptr(const char* text, int limit) {
  return boundaryPointer(text, limit, kBoundaryCeil);
}
int gen_mb_ceil_pos(const char* text, int limit) { return findBoundary(text, limit, kBoundaryCeil).position; }
int gen_mb_ceil_count(const char* text, int limit) { return findBoundary(text, limit, kBoundaryCeil).count; }
int gen_mb_ceil_len(const char* text, int limit) {
  return findBoundary(text, limit, kBoundaryCeil).lastLength;
}
