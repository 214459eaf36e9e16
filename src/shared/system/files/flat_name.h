// Short file names that stand for whole paths.
#pragma once

#include <cstdint>

// 0 for null.
uint32_t gen_string_hash(const char* text);

// A new text of fewer than `length` characters: eight digits of the hash of the path, or only of its tail,
// and then that tail with '@' for each separator and colon. Null unless `length` is at least 10.
char* gen_path_flat_name(const char* path, int length, bool hashTail);

inline char* gen_path_flat_name64(const char* path) {
  return gen_path_flat_name(path, 64, /*hashTail=*/true);
}
