// A fingerprint of a file's full path.
#pragma once

#include <cstdint>

struct gen_path_hash_record {
  uint32_t h1 = 0;  // of the first 15 bytes only
  uint32_t h2 = 0;
  uint32_t h3 = 0;

  bool operator==(const gen_path_hash_record&) const = default;
};

// The record is overwritten by the next call. Null for null.
const gen_path_hash_record* gen_path_hash(const char* path);

// A copy that the caller frees; null for null.
gen_path_hash_record* gen_path_hash_copy(const gen_path_hash_record* record);

// False when either is null.
bool gen_path_hash_equal(const gen_path_hash_record* a, const gen_path_hash_record* b);
