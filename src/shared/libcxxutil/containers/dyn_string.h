// A growable character buffer that is written at its end and read from a cursor at its front.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/memory.h"
#include "libcxxutil/containers/ut_string.h"

// The content is what lies between the cursor and the end; positions count from the cursor, and a NUL
// always follows it. A text argument may be null, and may lie inside the buffer that it is given to.
class DynString {
 public:
  DynString() : DynString(kFirstCapacity) {}
  explicit DynString(int capacity);
  explicit DynString(const char* text);
  DynString(const char* text, int limit);
  explicit DynString(std::string_view bytes);
  explicit DynString(const UTString& text) : DynString(text.chars()) {}
  DynString(const DynString& other);
  DynString(DynString&& other) noexcept;

  DynString& operator=(DynString other) noexcept;
  void assign(const DynString& other) { *this = other; }
  void assign(const char* text) { *this = DynString(text); }

  // Never null. The characters stay where they are until the storage has to grow.
  const char* chars() const { return _storage ? _storage.get() + _cursor : ""; }
  std::string_view view() const { return {chars(), _end - _cursor}; }
  int length() const { return static_cast<int>(_end - _cursor); }
  bool empty() const { return _cursor == _end; }

  // The bytes of storage, those before the cursor and the closing NUL included.
  size_t capacity() const { return _capacity; }

  // Hands over the content as a block for the free hook, and is left empty.
  [[nodiscard]] char* release();

  // Keeps the storage.
  void clear();

  // Makes the storage hold `count` characters.
  void reserve(int count);

  void appendChar(char c);  // a NUL is left out
  void terminate();         // appends a NUL as a character of the content
  void append(const char* text);
  void append(const UTString& text) { append(text.chars()); }

  // The N forms stop after `limit` characters or at a NUL. For the quoting ones, -1 is no limit.
  void appendN(const char* text, int limit);

  // In double quotes, with a backslash before each backslash and double quote.
  void appendQuoted(const char* text) { appendQuotedN(text, -1); }
  void appendQuotedN(const char* text, int limit);

  // Quoted only where needsQuotes finds a blank or a quote of either kind.
  void appendArg(const char* text) { appendArgN(text, -1); }
  void appendArgN(const char* text, int limit);
  static bool needsQuotes(const char* text, int limit = -1);

  // 0 when empty.
  char firstChar() const { return *chars(); }
  char lastChar() const { return empty() ? '\0' : view().back(); }

  // These move the cursor, at most to the end.
  void advanceOne() { advance(1); }
  void advance(int count);
  void skipLeadingBlanks();

  // Removes the last character.
  void chop();
  void trimTrailingBlanks();

  // A range outside the content holds nothing. A count of -1 reaches to the end.
  void erase(int position, int count);
  DynString substring(int position, int count) const;
  int copyOut(char* destination, int count, int position) const;  // adds no NUL; returns the number copied

  // These return a position or -1, and stop at an inner NUL.
  int findChar(char c, int from = 0) const;
  int find(const char* text) const;

 private:
  static constexpr int kFirstCapacity = 8;

  void swap(DynString& other);
  void grow(size_t extra);
  void appendBytes(std::string_view bytes);
  void cutAt(size_t end);
  std::string_view range(int position, int count) const;

  GenPtr<char> _storage;  // zero from _end on
  size_t _capacity = 0;
  size_t _cursor = 0;
  size_t _end = 0;
};
