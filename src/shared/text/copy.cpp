#include "text/copy.h"

#include <algorithm>

#include "core/memory.h"
#include "text/characters.h"
#include "text/inspect.h"

namespace {

char* foldedCopy(const char* text, char (*fold)(char)) {
  char* copy = gen_strdup(text);
  std::ranges::transform(viewOf(copy), copy, fold);
  return copy;
}

}  // namespace

char* newText(std::string_view text) {
  char* copy = gen_alloc_array<char>(text.size() + 1);
  std::ranges::copy(text, copy);
  return copy;
}

char* gen_strdup(const char* text) { return text ? newText(text) : nullptr; }

char* gen_strdup_lower(const char* text) { return foldedCopy(text, toLowerAscii); }

char* gen_strdup_upper(const char* text) { return foldedCopy(text, toUpperAscii); }

char* gen_strndup(const char* text, int64_t n) { return text && n >= 0 ? newText(viewOf(text, n)) : nullptr; }

char* gen_strdup_replace(char* old, const char* text) {
  const GenPtr<char> release(old);
  return gen_strdup(text);
}

char* gen_strndup_replace(char* old, const char* text, int n) {
  const GenPtr<char> release(old);
  return gen_strndup(text, n);
}

void gen_strassign(char** variable, const char* text) {
  if (text != *variable) *variable = gen_strdup_replace(*variable, text);
}

void gen_strnassign(char** variable, const char* text, int n) {
  *variable = gen_strndup_replace(*variable, text, n);
}
