// Quoting, formatting and word wrap for UTString.
#include <cstring>
#include <utility>

#include "core/format.h"
#include "libcxxutil/containers/ut_string.h"
#include "text/characters.h"
#include "text/inspect.h"
#include "text/quotes.h"
#include "text/search.h"

namespace {

int lengthOf(const char* text) { return UTString::checkedLength(viewOf(text).size()); }

UTString quoted(const char* bytes, int count) {
  UTString result;
  writeQuoted(result.reserve(UTString::quotedLength(bytes, count)), std::string_view(bytes, count));
  return result;
}

// Where the first line of `text` ends: at a line feed, else at the last blank within `room`, else at the
// first one behind it. npos when the text stays whole. Its last character is never a break.
size_t findBreak(std::string_view text, int room) {
  size_t position = std::string_view::npos;
  for (int i = 0; i + 1 < std::ssize(text) && (i < room || position == std::string_view::npos); ++i) {
    if (text[i] == '\n') return i;
    if (gen_isblank(text[i])) position = i;
  }
  return std::ssize(text) <= room ? std::string_view::npos : position;
}

}  // namespace

bool UTString::needsQuoting(const char* bytes, int count) {
  return count > 0 && holdsAnyOf(viewOf(bytes, count), " \"'");
}

int UTString::quotedLength(const char* bytes, int count) {
  return checkedLength(quotedSize(std::string_view(bytes, count)));
}

void UTString::assignQuoted(const char* bytes, int count) {
  if (!bytes || count <= 0) {
    clear();
  } else {
    *this = *bytes ? quoted(bytes, count) : UTString("");
  }
}

void UTString::assignQuoted(const char* text) {
  if (text) assignQuoted(text, lengthOf(text));
}

void UTString::appendQuoted(const char* bytes, int count) {
  if (bytes && count > 0) append(quoted(bytes, count).chars(), quotedLength(bytes, count));
}

void UTString::appendQuoted(const char* text) { appendQuoted(text, lengthOf(text)); }

void UTString::appendMaybeQuoted(const char* bytes, int count) {
  if (needsQuoting(bytes, count)) {
    appendQuoted(bytes, count);
  } else {
    append(bytes, count);
  }
}

void UTString::appendMaybeQuoted(const char* text) { appendMaybeQuoted(text, lengthOf(text)); }

void UTString::format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vformat(format, args);
  va_end(args);
}

void UTString::vformat(const char* format, va_list args) {
  const UTString previous = std::move(*this);  // an argument may point into it
  appendVFormat(format, args);
}

void UTString::appendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  appendVFormat(format, args);
  va_end(args);
}

// The text is made aside, because an argument may point into this string.
void UTString::appendVFormat(const char* format, va_list args) {
  char shortText[256];
  const int count = gen_vsnprintf(shortText, sizeof shortText, format, args);
  if (count < 0) return;
  const char* text = shortText;
  UTString longText;
  if (count >= std::ssize(shortText)) {
    gen_vsnprintf(longText.reserve(count), static_cast<size_t>(count) + 1, format, args);
    text = longText.chars();
  }
  std::memcpy(appendSpace(count), text, count);
}

void UTString::wordWrap(UTString* out, int width, const char* firstPrefix, const char* nextPrefix,
                        int* lineCount) const {
  if (width != 0) --width;
  UTString wrapped(firstPrefix);
  std::string_view rest = view();
  int room = width - lengthOf(firstPrefix);
  int breaks = 0;
  for (size_t end = 0; (end = findBreak(rest, room)) != std::string_view::npos; ++breaks) {
    wrapped.append(rest.substr(0, end));
    wrapped.appendChar('\n');
    wrapped.append(nextPrefix);
    rest.remove_prefix(end + 1);
    room = width - lengthOf(nextPrefix);
  }
  wrapped.append(rest);
  *out = std::move(wrapped);
  if (lineCount) *lineCount = breaks;
}

void UTString::wrap(int width, const char* firstPrefix, const char* nextPrefix, int* lineCount) {
  wordWrap(this, width, firstPrefix, nextPrefix, lineCount);
}
