// Reading an ASCII body. The text always ends in a NUL, and nothing here steps over one.
#include <algorithm>
#include <array>
#include <cstring>

#include "core/messages.h"
#include "stp_transport/wire/stp_message.h"
#include "text/characters.h"
#include "text/copy.h"
#include "text/escapes.h"
#include "text/hex.h"
#include "text/numbers.h"

namespace {

constexpr std::string_view kNoText = "";
constexpr std::string_view kNullToken = "null ";

constexpr auto kHexValues = [] {
  std::array<int8_t, 256> values{};
  for (size_t c = 0; c < values.size(); ++c) {
    values[c] = static_cast<int8_t>(gen_hex_value(static_cast<int>(c)));
  }
  return values;
}();

int hexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }
bool endsLevel(char c) { return c == ']' || c == '}' || c == '\0'; }

const char* skipSpaces(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

// The first `c`, or the end of the text.
const char* find(const char* p, char c) {
  while (*p && *p != c) ++p;
  return p;
}

// Behind the character at `p`, unless the text ends there.
const char* pass(const char* p) { return *p ? p + 1 : p; }

const char* nextToken(const char* p) { return skipSpaces(pass(p)); }

bool startsWith(const char* p, std::string_view prefix) {
  return std::ranges::all_of(prefix, [&p](char c) { return *p && *p++ == c; });
}

const char* closingQuote(const char* opening) {
  const char* p = opening + 1;
  while (*p && *p != '"') p = *p == '\\' ? pass(p + 1) : p + 1;
  return p;
}

// The next bracket, quote or NUL. An array of numbers has none, and is passed in blocks that the compiler
// tests with vector instructions.
const char* findStructural(const char* p, const char* end) {
  constexpr ptrdiff_t kBlockBytes = 32;
  const auto isStructural = [](char c) -> uint8_t {
    return (c == '\0') + (c == '"') + (c == '[') + (c == ']') + (c == '{') + (c == '}');
  };
  for (; end - p >= kBlockBytes; p += kBlockBytes) {
    uint8_t found = 0;
    for (ptrdiff_t i = 0; i < kBlockBytes; ++i) found |= isStructural(p[i]);
    if (found) break;
  }
  while (!isStructural(*p)) ++p;
  return p;
}

// Brackets of the other kind need no counting: they are nested inside these.
const char* closingBracket(const char* opening, const char* end) {
  const char closing = *opening == '{' ? '}' : ']';
  size_t depth = 1;
  for (const char* p = opening + 1;; p = pass(*p == '"' ? closingQuote(p) : p)) {
    p = findStructural(p, end);
    if (*p == *opening) ++depth;
    if (!*p || (*p == closing && --depth == 0)) return p;
  }
}

const char* valueOfField(const char* field) { return nextToken(find(field, ':')); }

// Wraps around in T. Leaves `*position` at the first character that does not belong to the number.
template <typename T>
[[gnu::always_inline]] inline T parseNumber(const char** position) {
  const char* p = *position;
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  T value = 0;
  if (p[0] == '0' && p[1] == 'x') {
    for (p += 2; hexValue(*p) >= 0; ++p) value = value * 16 + hexValue(*p);
  } else {
    for (; isDigitAscii(*p); ++p) value = value * 10 + (*p - '0');
  }
  *position = p;
  return negative ? -value : value;
}

// A text that breaks off inside an escape is taken as it stands.
char* unescapedCopy(std::string_view raw) {
  char* text = newText(raw);
  char* out = text;
  for (const char* p = text; *p;) {
    if (p[0] == '\\' && !p[1]) return std::strcpy(text, raw.data());
    *out++ = gen_c_unescape_char(&p, EscapeDialect::MessageBody);
  }
  *out = '\0';
  return text;
}

}  // namespace

const char* STPMessage::skipValue(const char* position) const {
  const char* p = *position == '(' ? nextToken(find(position, ')')) : position;
  if (*p == '"') return nextToken(closingQuote(p));
  if (*p == '{' || *p == '[') return nextToken(closingBracket(p, endOfText()));
  p = pass(p);
  while (*p != ' ' && !endsLevel(*p)) ++p;
  return skipSpaces(p);
}

// Moves the cursor to the field's value, and leaves the scan position alone.
STPMessage::FoundValue STPMessage::seekValue(std::string_view name) {
  const char* field = skipSpaces(at(_level.asciiScan));
  // Whoever read the field before may have left the cursor on the blank behind its value.
  bool inOrder = skipSpaces(cursorPosition()) == field;
  if (!inOrder) setCursor(field);
  while (!endsLevel(*field) && !(startsWith(field, name) && field[name.size()] == ':')) {
    field = skipValue(valueOfField(field));
    inOrder = false;
  }
  _level.reach = std::max(_level.reach, offsetOf(field));
  if (endsLevel(*field)) return {};

  setCursor(nextToken(field + name.size()));
  return {cursorPosition(), inOrder};
}

const char* STPMessage::findField(std::string_view name) {
  const auto [value, inOrder] = seekValue(name);
  if (inOrder) setScan(skipValue(value));
  return value;
}

int32_t STPMessage::getInt() { return static_cast<int32_t>(getInt64()); }

int64_t STPMessage::getInt64() {
  const char* p = skipSpaces(cursorPosition());
  const auto value = parseNumber<uint64_t>(&p);
  setCursor(p);
  return static_cast<int64_t>(value);
}

template <typename T>
T* STPMessage::getIntElements(int32_t limit, int32_t* count) {
  const char* p = skipSpaces(cursorPosition());
  // An element and its blank take two characters at least.
  const int32_t capacity = std::clamp(limit, 0, (_buffer.remaining() + 1) / 2);
  T* elements = gen_alloc_array<T>(capacity);
  int32_t present = 0;
  while (present < capacity && !endsLevel(*p)) {
    const char* start = p;
    elements[present++] = static_cast<T>(parseNumber<uint32_t>(&p));
    p = *p == ' ' ? skipSpaces(p + 1) : skipValue(start);
  }
  setCursor(p);
  *count = present;
  return present == capacity ? elements : static_cast<T*>(gen_realloc_array(elements, present, sizeof(T)));
}

template uint8_t* STPMessage::getIntElements(int32_t, int32_t*);
template uint16_t* STPMessage::getIntElements(int32_t, int32_t*);
template uint32_t* STPMessage::getIntElements(int32_t, int32_t*);

std::string_view STPMessage::getQuotedRaw() {
  const char* opening = skipSpaces(cursorPosition());
  if (*opening != '"') return kNoText;
  const char* closing = closingQuote(opening);
  setCursor(pass(closing));
  return {opening + 1, closing};
}

char* STPMessage::getString() {
  const char* value = skipSpaces(cursorPosition());
  if (*value == '"') return unescapedCopy(getQuotedRaw());
  if (startsWith(value, kNullToken)) setCursor(value + kNullToken.size());
  return nullptr;
}

std::string_view STPMessage::peekWord() {
  const char* word = skipSpaces(cursorPosition());
  const char* end = find(word, ' ');
  setScan(skipSpaces(end));
  return {word, end};
}

std::string_view STPMessage::getWord() {
  const std::string_view word = peekWord();
  setCursor(at(_level.asciiScan));
  return word;
}

int32_t STPMessage::getNamedInt(std::string_view name) { return findField(name) ? getInt() : 0; }
int64_t STPMessage::getNamedInt64(std::string_view name) { return findField(name) ? getInt64() : 0; }
char* STPMessage::getNamedString(std::string_view name) { return findField(name) ? getString() : nullptr; }

// Not findField: that would pass a word such as "[x" to the end of the text, only for getWord to come back.
std::string_view STPMessage::getNamedWord(std::string_view name) {
  return seekValue(name).position ? getWord() : kNoText;
}

std::string_view STPMessage::getNamedQuotedRaw(std::string_view name) {
  return findField(name) ? getQuotedRaw() : kNoText;
}

// Anything but the bracket, null included, sends the readers to the end of the text.
void STPMessage::enterLevel(const char* opening, char bracket) {
  const char* inside = opening && *opening == bracket ? opening + 1 : endOfText();
  setCursor(inside);
  _level = {.asciiScan = offsetOf(inside), .reach = offsetOf(inside)};
}

void STPMessage::leaveLevel(const char* closing, const AsciiLevel& saved) {
  setCursor(*closing ? closing + 1 : endOfText());
  _level = saved;
}

void STPMessage::enterStructHere() { enterLevel(skipSpaces(cursorPosition()), '{'); }

void STPMessage::enterStruct(AsciiLevel* saved) {
  *saved = _level;
  enterStructHere();
}

void STPMessage::enterNamedStruct(AsciiLevel* saved, std::string_view name) {
  const char* value = findField(name);
  *saved = _level;
  enterLevel(value, '{');
}

void STPMessage::leaveStruct(const AsciiLevel& saved) {
  // What a search has passed is left behind too. Otherwise an array of damaged structs could send each of
  // its searches through the whole text.
  const char* p = skipSpaces(at(std::max({_buffer.readOffset(), _level.asciiScan, _level.reach})));
  while (*p && *p != '}') p = skipValue(valueOfField(p));
  leaveLevel(p, saved);
}

int32_t STPMessage::enterArrayAt(const char* value) {
  int32_t count = 0;
  if (value && *value == '(') {
    count = gen_strtoul_signed(value + 1, &value, 0);
    value = skipSpaces(value);
    if (*value == ')') value = nextToken(value);
  } else if (value && *value == '[' && *nextToken(value) != ']') {
    gen_warning("unspecified stp ascii array size");
  }
  enterLevel(value, '[');
  return count;
}

int32_t STPMessage::enterArray(AsciiLevel* saved) {
  *saved = _level;
  return enterArrayAt(skipSpaces(cursorPosition()));
}

int32_t STPMessage::enterNamedArray(AsciiLevel* saved, std::string_view name) {
  const char* value = findField(name);
  *saved = _level;
  return enterArrayAt(value);
}

void STPMessage::leaveArray(const AsciiLevel& saved) {
  const char* p = skipSpaces(cursorPosition());
  while (*p && *p != ']') p = skipValue(p);
  leaveLevel(p, saved);
}

bool STPMessage::hasElement() const { return !endsLevel(*skipSpaces(cursorPosition())); }

const char* STPMessage::nextField(const char** name) {
  const char* field = skipSpaces(at(_level.asciiScan));
  *name = endsLevel(*field) ? nullptr : field;
  if (*name) setScan(valueOfField(field));
  return nextValue();
}

const char* STPMessage::nextValue() {
  const char* value = skipSpaces(at(_level.asciiScan));
  setCursor(value);
  if (endsLevel(*value)) return nullptr;
  setScan(skipValue(value));
  return value;
}
