// How a UTString is stored, shared and changed.
#include "libcxxutil/containers/ut_string.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/exit.h"
#include "core/memory.h"
#include "text/inspect.h"

namespace {

// The word in front of the characters: kReference for each reference, plus their offset in the block.
using Header = uint64_t;

// What precedes the characters of a string that has been appended to or changed. Other strings have the
// header only.
struct Builder {
  char* end;    // the closing NUL
  char* limit;  // behind the block
  Header header;
};

constexpr Header kReference = 32;
constexpr Header kSolePlain = kReference + sizeof(Header);
constexpr Header kSoleBuilder = kReference + sizeof(Builder);

// Holds one reference to itself, so it is never freed.
struct StaticString {
  Header header = kSolePlain;
  char chars[1] = {};
};

constinit StaticString nullString;
constinit StaticString emptyString;

Header& headerOf(char* chars) { return reinterpret_cast<Header*>(chars)[-1]; }
Builder& builderOf(char* chars) { return reinterpret_cast<Builder*>(chars)[-1]; }
size_t offsetInBlock(char* chars) { return headerOf(chars) % kReference; }
bool isBuilder(char* chars) { return offsetInBlock(chars) == sizeof(Builder); }

char* share(char* chars) {
  headerOf(chars) += kReference;
  return chars;
}

char* newBlock(Header header, size_t room) {
  const size_t offset = header % kReference;
  char* chars = gen_alloc_array<char>(offset + room) + offset;
  headerOf(chars) = header;
  return chars;
}

char* newPlain(size_t length) { return newBlock(kSolePlain, UTString::checkedLength(length) + size_t{1}); }

char* newBuilder(size_t length) {
  constexpr size_t kSpareBytes = 7;  // so that a very short string can grow a little, too
  const size_t room = 2 * (UTString::checkedLength(length) + size_t{1}) + kSpareBytes;
  char* chars = newBlock(kSoleBuilder, room);
  builderOf(chars).end = chars + length;
  builderOf(chars).limit = chars + room;
  return chars;
}

char* newCopy(const char* bytes, size_t count) {
  if (!bytes) return share(nullString.chars);
  if (count == 0 || !*bytes) return share(emptyString.chars);
  return static_cast<char*>(std::memcpy(newPlain(count), bytes, count));
}

void setEnd(char* chars, char* end) {
  builderOf(chars).end = end;
  *end = '\0';
}

}  // namespace

UTString::UTString() : _chars(share(nullString.chars)) {}
UTString::UTString(const char* text) : _chars(newCopy(text, viewOf(text).size())) {}
UTString::UTString(const char* bytes, int count) : _chars(newCopy(bytes, std::max(count, 0))) {}
UTString::UTString(std::string_view text) : _chars(newCopy(text.data(), text.size())) {}
UTString::UTString(const UTString& other) : _chars(share(other._chars)) {}
UTString::UTString(UTString&& other) noexcept : UTString() { std::swap(_chars, other._chars); }

UTString::~UTString() {
  headerOf(_chars) -= kReference;
  if (headerOf(_chars) < kReference) gen_alloc_hooks.free(_chars - offsetInBlock(_chars));
}

UTString& UTString::operator=(UTString other) noexcept {
  std::swap(_chars, other._chars);
  return *this;
}

UTString& UTString::operator=(const char* text) {
  if (text != _chars) *this = UTString(text);
  return *this;
}

int UTString::length() const {
  return static_cast<int>(isBuilder(_chars) ? builderOf(_chars).end - _chars : std::strlen(_chars));
}

int UTString::checkedLength(size_t length) {
  if (length > INT_MAX) gen_out_of_memory(length);
  return static_cast<int>(length);
}

bool UTString::empty() const { return isBuilder(_chars) ? builderOf(_chars).end == _chars : !*_chars; }

bool UTString::isNull() const { return _chars == nullString.chars; }

void UTString::clear() { *this = UTString(); }

void UTString::assign(const char* bytes, int count) { *this = UTString(bytes, count); }

void UTString::assignConcat(const char* a, const char* b) { assignConcat3(a, b, nullptr); }

void UTString::assignConcat3(const char* a, const char* b, const char* c) {
  const std::string_view pieces[] = {viewOf(a), viewOf(b), viewOf(c)};
  const size_t total = pieces[0].size() + pieces[1].size() + pieces[2].size();
  if (total == 0) {
    *this = UTString(a || b || c ? "" : nullptr);
    return;
  }
  const UTString previous = replaceChars(newPlain(total));
  char* cursor = _chars;
  for (const std::string_view piece : pieces) cursor = std::ranges::copy(piece, cursor).out;
}

char* UTString::reserve(int count) {
  replaceChars(newPlain(std::max(count, 0)));
  return _chars;
}

UTString UTString::replaceChars(char* chars) {
  UTString previous = *this;
  headerOf(std::exchange(_chars, chars)) -= kReference;
  return previous;
}

UTString UTString::makeUniqueBuilder(size_t extra) {
  if (headerOf(_chars) == kSoleBuilder) {
    const Builder& builder = builderOf(_chars);
    if (extra < static_cast<size_t>(builder.limit - builder.end) && length() + extra <= INT_MAX) {
      setEnd(_chars, builder.end + extra);
      return {};
    }
  }
  const std::string_view text = view();
  UTString previous = replaceChars(newBuilder(text.size() + extra));
  std::ranges::copy(text, _chars);
  return previous;
}

char* UTString::appendSpace(int count) {
  count = std::max(count, 0);
  makeUniqueBuilder(count);
  return builderOf(_chars).end - count;
}

void UTString::append(std::string_view text) {
  if (text.empty()) return;
  const UTString previous = makeUniqueBuilder(text.size());
  std::memmove(builderOf(_chars).end - text.size(), text.data(), text.size());
}

void UTString::append(const char* bytes, int count) {
  if (bytes && count > 0) append(std::string_view(bytes, count));
}

void UTString::append(const char* text) { append(viewOf(text)); }

void UTString::appendChar(char c) {
  if (c) *appendSpace(1) = c;
}

void UTString::setChar(int position, char c) {
  if (c) {
    exchangeChar(position, c);
  } else {
    erase(position, -1);
  }
}

char UTString::exchangeChar(int position, char c) {
  if (position < 0 || position >= length()) return '\0';
  makeUniqueBuilder();
  return std::exchange(_chars[position], c);
}

void UTString::erase(int position, int count) {
  if (count != 0 && position < length()) replace(position, count, "");
}

void UTString::replace(int position, int count, const char* text) {
  const int oldLength = length();
  if (position < 0 || position > oldLength || count < -1) return;
  const UTString insertion(text);  // `text` may be among the characters that move
  const int added = insertion.length();
  const int removed = count == -1 ? oldLength - position : std::min(count, oldLength - position);
  const int tail = oldLength - position - removed;

  makeUniqueBuilder(std::max(added - removed, 0));
  char* place = _chars + position;
  std::memmove(place + added, place + removed, tail);
  std::memcpy(place, insertion._chars, added);
  setEnd(_chars, place + added + tail);
}

UTString operator+(const UTString& a, const UTString& b) { return a + b.chars(); }

UTString operator+(const char* a, const UTString& b) {
  UTString sum;
  sum.assignConcat(a, b.chars());
  return sum;
}

UTString operator+(const UTString& a, const char* b) {
  UTString sum;
  sum.assignConcat(a.chars(), b);
  return sum;
}
