// Writing an ASCII body.
#include <algorithm>

#include "stp_transport/wire/hex_number.h"
#include "stp_transport/wire/stp_message.h"
#include "text/quotes.h"

namespace {

// The high word is never left out, and the low one has all its eight digits.
constexpr int kLeastDigitsOf64Bits = 9;

template <typename T>
constexpr size_t kNumberTokenBytes = kHexNumberBytes<T> + 1;

template <typename T>
char* writeNumberToken(char* out, T value, int leastDigits = 1) {
  out = writeHexNumber(out, value, leastDigits);
  *out++ = ' ';
  return out;
}

}  // namespace

// A zero word stays behind the text, so that the body is terminated at all times.
char* STPMessage::roomForText(size_t bytes) { return _buffer.room(bytes + kWordBytes); }

void STPMessage::append(std::string_view text) {
  _buffer.commit(std::ranges::copy(text, roomForText(text.size())).out);
}

void STPMessage::appendText(const char* text) {
  if (text) append(text);
}

void STPMessage::appendRawBytes(const void* bytes, int32_t count) {
  const char* text = static_cast<const char*>(bytes);
  if (text && count > 0 && *text) append({text, static_cast<size_t>(count)});
}

void STPMessage::putHex(uint32_t value) {
  _buffer.commit(writeNumberToken(roomForText(kNumberTokenBytes<uint32_t>), value));
}

void STPMessage::putHex64(uint64_t value) {
  _buffer.commit(writeNumberToken(roomForText(kNumberTokenBytes<uint64_t>), value, kLeastDigitsOf64Bits));
}

template <typename T>
void STPMessage::putHexElements(std::span<const T> elements) {
  char* out = roomForText(elements.size() * kNumberTokenBytes<T>);
  for (const T element : elements) out = writeNumberToken(out, element);
  _buffer.commit(out);
}

template void STPMessage::putHexElements(std::span<const uint8_t>);
template void STPMessage::putHexElements(std::span<const uint16_t>);
template void STPMessage::putHexElements(std::span<const uint32_t>);

void STPMessage::putWord(const char* text) {
  appendText(text);
  append(" ");
}

void STPMessage::putQuotedString(const char* text) {
  if (!text) {
    append("null ");
    return;
  }
  const std::string_view characters = text;
  char* out = roomForText(quotedSize(characters, LineFeeds::Escaped));
  _buffer.commit(writeQuoted(out, characters, LineFeeds::Escaped));
  append(" ");
}

void STPMessage::putRawQuoted(const char* text) {
  append("\"");
  appendText(text);
  append("\" ");
}

void STPMessage::beginStruct() { append("{ "); }
void STPMessage::endStruct() { append(" } "); }

void STPMessage::beginArray(int32_t count) {
  if (count >= 0) {
    append("(");
    putHex(count);
    append(")");
  }
  append("[ ");
}

void STPMessage::endArray() { append(" ] "); }

void STPMessage::putName(std::string_view name) {
  append(name);
  append(":");
}

void STPMessage::putNamedHex(std::string_view name, uint32_t value) {
  putName(name);
  putHex(value);
}

void STPMessage::putNamedHex64(std::string_view name, uint64_t value) {
  putName(name);
  putHex64(value);
}

void STPMessage::putNamedWord(std::string_view name, const char* text) {
  putName(name);
  putWord(text);
}

void STPMessage::putNamedString(std::string_view name, const char* text) {
  putName(name);
  putQuotedString(text);
}

void STPMessage::putNamedRawQuoted(std::string_view name, const char* text) {
  putName(name);
  putRawQuoted(text);
}

void STPMessage::beginNamedStruct(std::string_view name) {
  putName(name);
  beginStruct();
}

void STPMessage::beginNamedArray(std::string_view name, int32_t count) {
  putName(name);
  beginArray(count);
}
