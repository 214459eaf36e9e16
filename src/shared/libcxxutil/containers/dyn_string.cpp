#include "libcxxutil/containers/dyn_string.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "text/characters.h"
#include "text/inspect.h"

namespace {

// At most `limit` characters of `text`, up to its NUL.
std::string_view prefixOf(const char* text, int limit) { return viewOf(text, std::max(limit, 0)); }

int unlimitedIfMinusOne(int limit) { return limit == -1 ? INT_MAX : limit; }

}  // namespace

DynString::DynString(int capacity) { grow(std::max(capacity, 1)); }
DynString::DynString(const char* text) : DynString(text, INT_MAX) {}
DynString::DynString(const char* text, int limit) : DynString(prefixOf(text, limit)) {}
DynString::DynString(const DynString& other) : DynString(other.view()) {}

DynString::DynString(std::string_view bytes) {
  grow(bytes.size() + 1);
  appendBytes(bytes);
}

DynString::DynString(DynString&& other) noexcept { swap(other); }

DynString& DynString::operator=(DynString other) noexcept {
  swap(other);
  return *this;
}

void DynString::swap(DynString& other) {
  std::swap(_storage, other._storage);
  std::swap(_capacity, other._capacity);
  std::swap(_cursor, other._cursor);
  std::swap(_end, other._end);
}

char* DynString::release() {
  reserve(0);
  std::memmove(_storage.get(), chars(), _end - _cursor + 1);
  _capacity = _cursor = _end = 0;
  return _storage.release();
}

void DynString::clear() {
  _cursor = 0;
  cutAt(0);
}

void DynString::reserve(int count) {
  if (count >= 0 && static_cast<size_t>(count) >= _capacity) grow(count - _capacity + 1);
}

void DynString::grow(size_t extra) {
  _capacity = 2 * _capacity + extra;
  _storage.reset(static_cast<char*>(gen_realloc_array(_storage.release(), _capacity, 1)));
  std::memset(_storage.get() + _end, 0, _capacity - _end);
}

void DynString::appendBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  if (_capacity - _end <= bytes.size()) {
    const size_t offset =
        reinterpret_cast<uintptr_t>(bytes.data()) - reinterpret_cast<uintptr_t>(_storage.get());
    const bool movesAlong = offset < _capacity;
    grow(_storage ? bytes.size() : bytes.size() + 1);
    if (movesAlong) bytes = {_storage.get() + offset, bytes.size()};
  }
  _end += bytes.copy(_storage.get() + _end, bytes.size());
}

void DynString::cutAt(size_t end) {
  std::fill(_storage.get() + end, _storage.get() + _end, '\0');
  _end = end;
}

void DynString::appendChar(char c) {
  if (c) appendBytes({&c, 1});
}

void DynString::terminate() {
  const char nul = '\0';
  appendBytes({&nul, 1});
}

void DynString::append(const char* text) { appendN(text, INT_MAX); }

void DynString::appendN(const char* text, int limit) { appendBytes(prefixOf(text, limit)); }

void DynString::appendQuotedN(const char* text, int limit) {
  if (!text) return;
  UTString quoted;
  quoted.assignQuoted(text, static_cast<int>(prefixOf(text, unlimitedIfMinusOne(limit)).size()));
  append(quoted.empty() ? "\"\"" : quoted.chars());
}

void DynString::appendArgN(const char* text, int limit) {
  if (needsQuotes(text, limit)) {
    appendQuotedN(text, limit);
  } else {
    appendN(text, unlimitedIfMinusOne(limit));
  }
}

bool DynString::needsQuotes(const char* text, int limit) {
  return UTString::needsQuoting(text, unlimitedIfMinusOne(limit));
}

void DynString::advance(int count) { _cursor += std::clamp(count, 0, length()); }

void DynString::skipLeadingBlanks() {
  while (gen_isblank(firstChar())) advanceOne();
}

void DynString::chop() {
  if (!empty()) cutAt(_end - 1);
}

void DynString::trimTrailingBlanks() {
  while (gen_isblank(lastChar())) chop();
}

std::string_view DynString::range(int position, int count) const {
  if (position < 0 || position >= length() || count < -1) return "";
  return view().substr(position, unlimitedIfMinusOne(count));
}

void DynString::erase(int position, int count) {
  const size_t erased = range(position, count).size();
  if (erased == 0) return;
  char* start = _storage.get() + _cursor + position;
  std::copy(start + erased, _storage.get() + _end, start);
  cutAt(_end - erased);
}

DynString DynString::substring(int position, int count) const { return DynString(range(position, count)); }

int DynString::copyOut(char* destination, int count, int position) const {
  return static_cast<int>(range(position, count).copy(destination, std::string_view::npos));
}

int DynString::findChar(char c, int from) const {
  if (from < 0 || from > length()) return -1;
  const char* found = std::strchr(chars() + from, c);
  return found ? static_cast<int>(found - chars()) : -1;
}

int DynString::find(const char* text) const {
  const char* found = text ? std::strstr(chars(), text) : nullptr;
  return found ? static_cast<int>(found - chars()) : -1;
}
