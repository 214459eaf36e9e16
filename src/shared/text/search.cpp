#include "text/search.h"

#include <cstring>

#include "text/characters.h"
#include "text/compare.h"
#include "text/inspect.h"

namespace {

const char* findLast(const char* text, const char* needle, bool (*beginsWith)(const char*, const char*)) {
  if (!text || !needle) return nullptr;
  for (size_t offset = std::strlen(text) + 1; offset-- > 0;) {
    if (beginsWith(text + offset, needle)) return text + offset;
  }
  return nullptr;
}

bool matchesOne(char wanted, char found, bool caseSensitive) {
  return wanted == '?' || (caseSensitive ? wanted == found : toLowerAscii(wanted) == toLowerAscii(found));
}

}  // namespace

const char* gen_strstr(const char* text, const char* needle) {
  return text && !isNullOrEmpty(needle) ? std::strstr(text, needle) : nullptr;
}

const char* gen_strcasestr(const char* text, const char* needle) {
  if (!text || !needle) return nullptr;
  for (; *text; ++text) {
    if (gen_strcaseprefix(text, needle)) return text;
  }
  return nullptr;
}

const char* gen_strrstr(const char* text, const char* needle) {
  return findLast(text, needle, gen_strprefix);
}

const char* gen_strrcasestr(const char* text, const char* needle) {
  return findLast(text, needle, gen_strcaseprefix);
}

bool gen_wildcard_match(const char* pattern, const char* text, int length, bool caseSensitive) {
  if (!pattern || !text || length < 0) return false;

  // Only the latest star is ever widened: whatever an earlier one could take in addition, it can take too.
  const char* behindStar = nullptr;
  int starEnd = 0;
  for (int position = 0; position < length;) {
    if (*pattern == '*') {
      behindStar = ++pattern;
      starEnd = position;
    } else if (*pattern && matchesOne(*pattern, text[position], caseSensitive)) {
      ++pattern;
      ++position;
    } else if (behindStar) {
      pattern = behindStar;
      position = ++starEnd;
    } else {
      return false;
    }
  }
  return pattern[std::strspn(pattern, "*")] == '\0';
}
