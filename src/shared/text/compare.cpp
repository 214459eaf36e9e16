#include "text/compare.h"

#include <algorithm>
#include <cstring>

#include "text/characters.h"
#include "text/inspect.h"

namespace {

constexpr uint64_t kWholeText = UINT64_MAX;

constexpr char sameCase(char c) { return c; }

uint64_t atLeastZero(int64_t count) { return std::max<int64_t>(count, 0); }

template <char (*Fold)(char)>
int compareTexts(const char* a, const char* b, uint64_t limit) {
  for (a = orEmpty(a), b = orEmpty(b); limit > 0; ++a, ++b, --limit) {
    if (!*a || !*b) return (*a != 0) - (*b != 0);
    const auto left = static_cast<signed char>(Fold(*a));
    const auto right = static_cast<signed char>(Fold(*b));
    if (left != right) return left < right ? -1 : 1;
  }
  return 0;
}

template <char (*Fold)(char)>
bool areEqual(const char* a, const char* b, uint64_t limit) {
  return a && b ? compareTexts<Fold>(a, b, limit) == 0 : a == b;
}

template <char (*Fold)(char)>
bool hasPrefix(const char* text, const char* prefix, uint64_t limit) {
  if (!text || !prefix) return !prefix;
  for (; limit > 0 && *prefix; ++text, ++prefix, --limit) {
    if (Fold(*text) != Fold(*prefix)) return false;
  }
  return true;
}

}  // namespace

bool gen_streq(const char* a, const char* b) { return a && b ? std::strcmp(a, b) == 0 : a == b; }

bool gen_strequal(const char* a, const char* b) { return areEqual<toLowerAscii>(a, b, kWholeText); }

bool gen_strneq(const char* a, const char* b, uint64_t n) { return areEqual<sameCase>(a, b, n); }

bool gen_strnequal(const char* a, const char* b, uint64_t n) { return areEqual<toLowerAscii>(a, b, n); }

int gen_strcmp(const char* a, const char* b) { return std::strcmp(orEmpty(a), orEmpty(b)); }

int gen_strcasecmp(const char* a, const char* b) { return compareTexts<toLowerAscii>(a, b, kWholeText); }

int gen_strncmp(const char* a, const char* b, int n) { return compareTexts<sameCase>(a, b, atLeastZero(n)); }

int gen_strncasecmp(const char* a, const char* b, int64_t n) {
  return compareTexts<toLowerAscii>(a, b, atLeastZero(n));
}

bool gen_strprefix(const char* text, const char* prefix) {
  return hasPrefix<sameCase>(text, prefix, kWholeText);
}

bool gen_strnprefix(const char* text, const char* prefix, int n) {
  return hasPrefix<sameCase>(text, prefix, atLeastZero(n));
}

bool gen_strcaseprefix(const char* text, const char* prefix) {
  return hasPrefix<toLowerAscii>(text, prefix, kWholeText);
}

bool gen_strncaseprefix(const char* text, const char* prefix, int n) {
  return hasPrefix<toLowerAscii>(text, prefix, atLeastZero(n));
}

bool gen_strsuffix(const char* text, const char* suffix) {
  return !suffix || (text && viewOf(text).ends_with(suffix));
}
