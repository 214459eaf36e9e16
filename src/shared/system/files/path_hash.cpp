#include "system/files/path_hash.h"

#include <string_view>

#include "core/memory.h"
#include "system/files/full_path.h"

namespace {

constexpr size_t kHeadBytes = 15;

uint32_t polynomialHash(std::string_view text, uint32_t factor) {
  uint32_t hash = 0;
  for (const unsigned char byte : text) hash = hash * factor + byte;
  return hash;
}

}  // namespace

const gen_path_hash_record* gen_path_hash(const char* path) {
  const GenPtr<char> fullPath(gen_fullpath(path));
  if (!fullPath) return nullptr;
  const std::string_view text = fullPath.get();
  static gen_path_hash_record record;
  record = {polynomialHash(text.substr(0, kHeadBytes), 47), polynomialHash(text, 53),
            polynomialHash(text, 97)};
  return &record;
}

gen_path_hash_record* gen_path_hash_copy(const gen_path_hash_record* record) {
  return static_cast<gen_path_hash_record*>(gen_memdup(record, sizeof *record));
}

bool gen_path_hash_equal(const gen_path_hash_record* a, const gen_path_hash_record* b) {
  return a && b && *a == *b;
}
