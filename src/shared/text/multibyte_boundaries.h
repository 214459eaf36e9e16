// Finds a character boundary near a byte limit, so that a text can be cut without splitting a character.
#pragma once

// A limit beyond the text gives its end in every mode.
enum GenBoundaryMode : int {
  kBoundaryLast = 0,   // the start of the last character that lies within the first `limit` bytes
  kBoundaryFloor = 1,  // the last boundary at or before `limit`
  kBoundaryCeil = 2,   // the end of the character that holds the byte at `limit`
};

// Returns the boundary, or null for null. The results, each of which may be null, are its offset, the
// number of characters before it, and the length of the last character that the scan took in.
const char* gen_mb_locate(const char* text, int limit, GenBoundaryMode mode, bool stopOnInvalid,
                          int* position, int* count, int* lastLength);

// The functions below return one of those results each; the numbers are this for a null text.
constexpr int kNoBoundary = -(1 << 28);

const char* gen_mb_last_ptr(const char* text, int limit);
int gen_mb_last_pos(const char* text, int limit);
int gen_mb_last_count(const char* text, int limit);
int gen_mb_last_len(const char* text, int limit);

const char* gen_mb_floor_ptr(const char* text, int limit);
int gen_mb_floor_pos(const char* text, int limit);
int gen_mb_floor_count(const char* text, int limit);
int gen_mb_floor_len(const char* text, int limit);

const char* gen_mb_ceil_ptr(const char* text, int limit);
int gen_mb_ceil_pos(const char* text, int limit);
int gen_mb_ceil_count(const char* text, int limit);
int gen_mb_ceil_len(const char* text, int limit);
