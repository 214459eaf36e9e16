#include "text/string_array.h"

#include <algorithm>

#include "core/memory.h"
#include "text/compare.h"
#include "text/copy.h"

namespace {

char* append(char*** array, int* count, char* element) {
  *array = static_cast<char**>(gen_realloc_array(*array, static_cast<size_t>(*count) + 1, sizeof(char*)));
  return (*array)[(*count)++] = element;
}

}  // namespace

int countArguments(const char* const* argv, int limit) {
  int count = 0;
  while (argv && count != limit && argv[count]) ++count;
  return count;
}

char** newTextArray(std::span<const std::string> texts) {
  char** array = gen_alloc_array<char*>(texts.size() + 1);
  std::ranges::transform(texts, array, newText);
  return array;
}

void gen_strarray_init(char*** array, int* count) {
  *array = nullptr;
  *count = 0;
}

void gen_strarray_free(char*** array, int* count) {
  if (!*array) return;
  std::for_each_n(*array, *count, GenFree());
  gen_free_and_null(array);
  *count = 0;
}

char* gen_strarray_add(char*** array, int* count, const char* text) {
  return append(array, count, gen_strdup(text));
}

char* gen_strarray_addn(char*** array, int* count, const char* text, int64_t n) {
  return append(array, count, gen_strndup(text, n));
}

void gen_strarray_copy(char*** copy, int* copyCount, const char* const* source, int count, bool terminate) {
  *copy = nullptr;
  if (copyCount) *copyCount = 0;
  if (!source) return;

  if (count < 0) count = countArguments(source);
  *copy = gen_alloc_array<char*>(static_cast<size_t>(count) + (terminate ? 1 : 0));
  std::transform(source, source + count, *copy, gen_strdup);
  if (copyCount) *copyCount = count;
}

int gen_strarray_find(const char* const* array, int count, const char* text, bool caseSensitive) {
  if (!array || !text) return -1;
  const auto equal = caseSensitive ? gen_streq : gen_strequal;
  for (int index = 0; index < count; ++index) {
    if (equal(array[index], text)) return index;
  }
  return -1;
}
