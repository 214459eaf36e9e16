// One packet in memory, with the writers and readers of the ASCII body. stp_bmsg.h has the binary ones.
//
// An ASCII body is a run of tokens, each followed by one blank:
//
//   detect base:{ 0x000080000  } option:"a \"b\"" map:{ count:0x2 data:(0x2 )[ 0x1 0xff  ]  }
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/scoped.h"
#include "libcxxutil/containers/marshal_buffer.h"
#include "stp_transport/wire/stp_packet.h"

class STPMessage {
 public:
  // What an ASCII reader keeps of the enclosing level while it is inside a struct or an array.
  struct AsciiLevel {
    int32_t asciiScan = 0;  // where the next search for a field begins
    int32_t reach = 0;      // how far the searches have come
  };

  // The part of a binary body that is being read.
  struct BinaryWindow {
    int32_t binNext = 0;  // where the next field is, if they are read in the order written
    int32_t binEnd = 0;
  };

  // An outgoing message with an empty body.
  STPMessage(int32_t srcRN, int32_t dstRN, int32_t type, int32_t id, int32_t replyTo, int32_t flags,
             int32_t callContext, int32_t depth);

  // A copy of a received packet, whose sizes have passed isValidPacketSize.
  STPMessage(const void* bytes, int32_t headerBytes, int32_t bodyBytes);

  // The same without a copy: `block` begins with the packet, and is longer than that.
  STPMessage(GenPtr<char> block, int32_t blockBytes, int32_t headerBytes, int32_t bodyBytes);

  // An outgoing message with an empty header, whose body begins with `name` unless that is empty.
  static STPMessage outgoingAscii(const char* name);

  // A message without a header, for reading `text`.
  static STPMessage incomingAscii(std::string_view text);

  STPPacketHeader& header() { return _header; }
  const STPPacketHeader& header() const { return _header; }
  MarshalBuffer& buffer() { return _buffer; }

  // Whether the delivery rules have held the message.
  bool delayed() const { return _delayed; }
  void setDelayed() { _delayed = true; }

  // Builds an outgoing message, whose body is still empty, in the buffer of an earlier one.
  void reuseBuffer(MarshalBuffer used);

  // Finishes an outgoing message: stores the tag, ends the body with its zero word and writes the header.
  void setTag(int32_t tag);
  void writeHeader();

  // The start of the packet.
  const char* bytes(int32_t* headerBytes, int32_t* bodyBytes) const;

  // ASCII writers. A null text is written as an empty one, but a null string as the word null.
  void putHex(uint32_t value);
  void putHex64(uint64_t value);
  void putWord(const char* text);
  void putQuotedString(const char* text);
  void putRawQuoted(const char* text);
  void beginStruct();
  void endStruct();
  void beginArray(int32_t count);  // a negative count is left out
  void endArray();
  void appendText(const char* text);
  void appendRawBytes(const void* bytes, int32_t count);  // nothing when they begin with a NUL

  void putNamedHex(std::string_view name, uint32_t value);
  void putNamedHex64(std::string_view name, uint64_t value);
  void putNamedWord(std::string_view name, const char* text);
  void putNamedString(std::string_view name, const char* text);
  void putNamedRawQuoted(std::string_view name, const char* text);
  void beginNamedStruct(std::string_view name);
  void beginNamedArray(std::string_view name, int32_t count);

  // putHex for each of many uint8_t, uint16_t or uint32_t.
  template <typename T>
  void putHexElements(std::span<const T> elements);

  // ASCII readers. Values are parsed at the cursor, and fields are searched from the scan position on, which
  // follows them as long as they are read in the order written. What is absent or malformed reads as 0, null
  // or empty. Strings are new, and the caller releases them; views and positions point into the message.
  const char* findField(std::string_view name);
  const char* skipValue(const char* position) const;

  int32_t getInt();
  int64_t getInt64();
  char* getString();
  std::string_view getWord();
  std::string_view getQuotedRaw();

  // The word at the cursor; only the scan position moves past it.
  std::string_view peekWord();

  int32_t getNamedInt(std::string_view name);
  int64_t getNamedInt64(std::string_view name);
  char* getNamedString(std::string_view name);
  std::string_view getNamedWord(std::string_view name);
  std::string_view getNamedQuotedRaw(std::string_view name);

  // Inside what is not there, everything is absent. An array gives the count that its writer claims, which
  // only limits a loop over hasElement(). AsciiStruct and AsciiArray pair these calls.
  void enterStruct(AsciiLevel* saved);
  void enterNamedStruct(AsciiLevel* saved, std::string_view name);
  void leaveStruct(const AsciiLevel& saved);
  int32_t enterArray(AsciiLevel* saved);
  int32_t enterNamedArray(AsciiLevel* saved, std::string_view name);
  void leaveArray(const AsciiLevel& saved);

  // Whether a value stands at the cursor, and not the end of its array, its struct or the text.
  bool hasElement() const;

  // Reads up to `limit` elements as uint8_t, uint16_t or uint32_t. Returns a new array, which the caller
  // releases, of those that are there; null for none.
  template <typename T>
  T* getIntElements(int32_t limit, int32_t* count);

  // Walk the present level from the scan position: the cursor goes to the next value, which they return, or
  // null at the end. `*name` is where the field's name begins; a colon ends it.
  const char* nextField(const char** name);
  const char* nextValue();
  void enterStructHere();

  const char* textStart() const { return at(_header.headerBytes); }
  const char* cursorPosition() const { return at(_buffer.readOffset()); }

 private:
  friend class STPBinary;

  struct FoundValue {
    const char* position = nullptr;  // null when the field is absent
    bool inOrder = false;
  };

  explicit STPMessage(MarshalBuffer buffer, int32_t headerBytes);

  void readHeader();
  char* roomForText(size_t bytes);
  void append(std::string_view text);
  void putName(std::string_view name);

  const char* at(int32_t offset) const { return _buffer.data() + offset; }
  int32_t offsetOf(const char* position) const { return static_cast<int32_t>(position - _buffer.data()); }
  const char* endOfText() const { return at(_buffer.size()); }
  void setCursor(const char* position) { _buffer.setReadOffset(offsetOf(position)); }
  void setScan(const char* position) { _level.asciiScan = offsetOf(position); }
  FoundValue seekValue(std::string_view name);
  void enterLevel(const char* opening, char bracket);
  int32_t enterArrayAt(const char* value);
  void leaveLevel(const char* closing, const AsciiLevel& saved);

  MarshalBuffer _buffer;
  STPPacketHeader _header{};
  bool _delayed = false;
  BinaryWindow _window;
  AsciiLevel _level;
};

// Reads inside the struct at the cursor, or inside a field, until the scope ends.
class AsciiStruct : Pinned {
 public:
  explicit AsciiStruct(STPMessage& message) : _message(message) { message.enterStruct(&_saved); }
  AsciiStruct(STPMessage& message, std::string_view name) : _message(message) {
    message.enterNamedStruct(&_saved, name);
  }
  ~AsciiStruct() { _message.leaveStruct(_saved); }

 private:
  STPMessage& _message;
  STPMessage::AsciiLevel _saved;
};

// Reads inside an array field until the scope ends:
//
//   for (AsciiArray tags(message, "tags"); tags.next();) use(tags.index(), message.getWord());
class AsciiArray : Pinned {
 public:
  AsciiArray(STPMessage& message, std::string_view name)
      : _message(message), _claimedCount(message.enterNamedArray(&_saved, name)) {}
  ~AsciiArray() { _message.leaveArray(_saved); }

  // Whether another element is both claimed and there. The caller reads it.
  bool next() { return ++_index < _claimedCount && _message.hasElement(); }
  int32_t index() const { return _index; }
  int32_t claimedCount() const { return _claimedCount; }

 private:
  STPMessage& _message;
  STPMessage::AsciiLevel _saved;
  const int32_t _claimedCount;
  int32_t _index = -1;
};
