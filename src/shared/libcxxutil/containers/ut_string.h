// The library's string: one pointer wide, reference-counted, and copied on the first write.
#pragma once

#include <compare>
#include <cstdarg>
#include <cstdint>
#include <string_view>

// The null string and the empty string both read as "" and are equal; only isNull tells them apart.
// A text argument may be null, and may lie inside the string that it is given to.
class UTString {
 public:
  UTString();
  UTString(const char* text);
  UTString(const char* bytes, int count);
  explicit UTString(std::string_view text);
  UTString(const UTString& other);
  UTString(UTString&& other) noexcept;  // leaves the null string behind
  ~UTString();

  UTString& operator=(UTString other) noexcept;
  UTString& operator=(const char* text);

  // Never null, and valid until the string changes.
  const char* chars() const { return _chars; }
  std::string_view view() const { return {_chars, static_cast<size_t>(length())}; }
  operator std::string_view() const { return view(); }

  // For a callee that tells a missing text from an empty one.
  const char* charsOrNull() const { return isNull() ? nullptr : _chars; }

  int length() const;
  bool empty() const;
  bool isNull() const;

  // Becomes the null string.
  void clear();
  void assign(const char* bytes, int count);
  void assignQuoted(const char* bytes, int count);
  void assignQuoted(const char* text);  // null changes nothing
  void assignConcat(const char* a, const char* b);
  void assignConcat3(const char* a, const char* b, const char* c);

  // Replaces the value by `count` zero characters, for the caller to fill.
  char* reserve(int count);

  // Appending takes amortised constant time for each character. Appending nothing changes nothing.
  void append(const char* bytes, int count);
  void append(const char* text);
  void append(std::string_view text);
  void appendString(const UTString& text) { append(text.view()); }
  void appendChar(char c);  // a NUL is left out
  void appendQuoted(const char* bytes, int count);
  void appendQuoted(const char* text);
  void appendMaybeQuoted(const char* bytes, int count);
  void appendMaybeQuoted(const char* text);

  // Makes room at the end, where the caller then writes exactly `count` characters.
  char* appendSpace(int count);

  void format(const char* format, ...);
  void vformat(const char* format, va_list args);
  void appendFormat(const char* format, ...);
  void appendVFormat(const char* format, va_list args);

  // A position out of range changes nothing. A count of -1 reaches to the end.
  void setChar(int position, char c);       // a NUL cuts the string
  char exchangeChar(int position, char c);  // returns the old character, or 0, and keeps the length
  void erase(int position, int count);
  void replace(int position, int count, const char* text);

  // The null string when the range holds nothing.
  UTString substr(int position, int count = -1) const;

  // Copies the characters from `position` and their NUL, but at most `limit` bytes unless that is -1.
  // Returns the number of bytes.
  int copyTo(char* destination, int limit = -1, int position = 0) const;

  // These return an index or -1. rfindText finds the last match that ends at or before `position`.
  int find(char c, int position = 0) const;
  int findText(const char* text, int position = 0) const;
  int rfindText(const char* text, int position = -1) const;

  // The ELF hash, below `buckets`.
  uint32_t hash(uint32_t buckets) const;

  // Breaks the text at line feeds, and at blanks so that a line with its prefix stays shorter than `width`
  // where its words allow. `lineCount` receives the number of breaks.
  void wordWrap(UTString* out, int width, const char* firstPrefix, const char* nextPrefix,
                int* lineCount = nullptr) const;
  void wrap(int width, const char* firstPrefix, const char* nextPrefix, int* lineCount = nullptr);

  // Like strcmp, except that the first bytes are compared as signed values. Null counts as empty.
  static int compareChars(const char* a, const char* b);

  int compare(const UTString& other) const { return compareChars(_chars, other._chars); }
  int compare(const char* text) const { return compareChars(_chars, text); }
  int compare(std::string_view text) const;
  bool less(const UTString& other) const { return compare(other) < 0; }
  bool less(const char* text) const { return text && compare(text) < 0; }
  bool equals(const UTString& other) const { return equalsCString(other._chars); }
  bool equalsCString(const char* text) const { return text == _chars || compare(text) == 0; }
  bool notEquals(const UTString& other) const { return !equals(other); }
  bool notEqualsCString(const char* text) const { return !equalsCString(text); }

  bool operator==(const UTString& other) const { return equals(other); }
  bool operator==(const char* text) const { return equalsCString(text); }
  bool operator==(std::string_view text) const { return compare(text) == 0; }
  std::strong_ordering operator<=>(const UTString& other) const { return compare(other) <=> 0; }
  std::strong_ordering operator<=>(const char* text) const { return compare(text) <=> 0; }
  std::strong_ordering operator<=>(std::string_view text) const { return compare(text) <=> 0; }

  // Whether a blank or a quote of either kind comes before the first NUL.
  static bool needsQuoting(const char* bytes, int count);

  // The length in double quotes, with a backslash before each backslash and double quote.
  static int quotedLength(const char* bytes, int count);

  // A length that no string can have counts as exhausted memory.
  static int checkedLength(size_t length);

 private:
  // Both return the old value when the string has moved: holding it keeps a text inside it readable.
  // The first takes over a new block, the second makes the string writable and `extra` characters longer.
  UTString replaceChars(char* chars);
  UTString makeUniqueBuilder(size_t extra = 0);

  char* _chars;
};

UTString operator+(const UTString& a, const UTString& b);
UTString operator+(const char* a, const UTString& b);
UTString operator+(const UTString& a, const char* b);
