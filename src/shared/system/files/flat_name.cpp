#include "system/files/flat_name.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/format.h"
#include "text/characters.h"
#include "text/inspect.h"

uint32_t gen_string_hash(const char* text) {
  uint32_t hash = 0;
  for (const char c : viewOf(text)) hash = std::rotl(hash, 7) ^ static_cast<uint8_t>(c);
  return hash;
}

char* gen_path_flat_name(const char* path, int length, bool hashTail) {
  constexpr int kHashAndNulBytes = 9;
  if (!path || length <= kHashAndNulBytes) return nullptr;

  const size_t pathLength = std::strlen(path);
  const char* tail = path + pathLength - std::min<size_t>(pathLength, length - kHashAndNulBytes);
  char* name = gen_strprintf("%08x%s", gen_string_hash(hashTail ? tail : path), tail);
  const auto isReserved = [](char c) { return gen_is_dirsep(c) || c == ':'; };
  std::replace_if(name, name + std::strlen(name), isReserved, '@');
  return name;
}
