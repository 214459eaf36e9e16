// Searching, comparing and copying from a UTString.
#include <algorithm>
#include <cstring>

#include "libcxxutil/containers/ut_string.h"
#include "text/inspect.h"

namespace {

int signedDifference(char a, char b) { return static_cast<signed char>(a) - static_cast<signed char>(b); }

}  // namespace

UTString UTString::substr(int position, int count) const {
  const std::string_view text = view();
  if (position < 0 || position >= std::ssize(text) || count == 0 || count < -1) return {};
  if (position == 0 && count >= std::ssize(text)) return *this;
  return UTString(text.substr(position, count == -1 ? std::string_view::npos : count));
}

int UTString::copyTo(char* destination, int limit, int position) const {
  const int size = length();
  if (position < 0 || position > size || limit < -1) return 0;
  const int available = size - position + 1;
  const int count = limit == -1 ? available : std::min(limit, available);
  std::copy_n(_chars + position, count, destination);
  return count;
}

int UTString::find(char c, int position) const {
  if (position < 0 || position > length()) return -1;
  const char* found = std::strchr(_chars + position, c);
  return found ? static_cast<int>(found - _chars) : -1;
}

int UTString::findText(const char* text, int position) const {
  if (!text || position < 0 || position > length()) return -1;
  const char* found = std::strstr(_chars + position, text);
  return found ? static_cast<int>(found - _chars) : -1;
}

int UTString::rfindText(const char* text, int position) const {
  const std::string_view whole = view();
  if (!text || position < -1 || position > std::ssize(whole)) return -1;
  const size_t found = whole.substr(0, position == -1 ? whole.size() : position).rfind(text);
  return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

uint32_t UTString::hash(uint32_t buckets) const {
  uint32_t hash = 0;
  for (const char* c = _chars; *c; ++c) {
    hash = (hash << 4) + static_cast<unsigned char>(*c);
    const uint32_t top = hash & 0xF0000000;
    hash ^= top ^ (top >> 24);
  }
  return buckets ? hash % buckets : 0;
}

int UTString::compareChars(const char* a, const char* b) {
  a = orEmpty(a);
  b = orEmpty(b);
  return *a != *b || !*a ? signedDifference(*a, *b) : std::strcmp(a + 1, b + 1);
}

int UTString::compare(std::string_view text) const {
  const char first = text.empty() ? '\0' : text.front();
  return *_chars != first ? signedDifference(*_chars, first) : std::string_view(_chars).compare(text);
}
