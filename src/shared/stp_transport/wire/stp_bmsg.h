// Writes and reads the binary body of a message: a run of fields, each a tag word (id << 8 | kind << 4 |
// size) and a value. A size of 0 means that a length word comes first.
#pragma once

#include <cstdint>

#include "stp_transport/wire/stp_message.h"

class STPBinary {
 public:
  using Window = STPMessage::BinaryWindow;

  // All state is in the message.
  explicit STPBinary(STPMessage& message) : _buffer(message._buffer), _window(message._window) {}

  void putString(int32_t id, const char* text);
  void putU8(int32_t id, uint8_t value);
  void putU16(int32_t id, uint16_t value);
  void putU32(int32_t id, uint32_t value);
  void putU64(int32_t id, uint64_t value);
  void putFloat(int32_t id, float value);
  void putDouble(int32_t id, double value);
  void putArray(int32_t id, const void* elements, int32_t count, int32_t size);
  void putCountedArray(int32_t id, const void* elements, int32_t count, int32_t size);

  // `offset` leads from the beginning to the end, which fills in the length. Without a name the id is 0.
  void beginRecord(int32_t* offset) { beginNamedRecord(offset, 0); }
  void beginNamedRecord(int32_t* offset, int32_t id);
  void endRecord(int32_t offset);
  void beginArray(int32_t* offset) { beginNamedArray(offset, 0); }
  void beginNamedArray(int32_t* offset, int32_t id);
  void endArray(int32_t offset) { endRecord(offset); }

  // Makes the field's value the only readable data of the message's buffer and returns its tag word, or
  // leaves nothing readable and returns 0. The search begins behind the fields that were read in the order
  // written, and finds no field twice.
  uint32_t findTag(int32_t id);
  void seekField(int32_t id) { findTag(id); }

  // For a run of fields with one id: how many there are, and a step that keeps each further search from
  // passing again what lies before the cursor.
  int32_t countFields(int32_t id);
  void searchOnFromCursor() { _window.binNext = _buffer.readOffset(); }

  // An absent field reads as 0, null or zeros. Results are owned as MarshalBuffer's are.
  char* getStringCopy(int32_t id) { return valueOf(id).getStringCopy(); }
  const char* getStringRef(int32_t id) { return valueOf(id).getStringRef(); }
  uint8_t getU8(int32_t id) { return valueOf(id).getU8(); }
  uint16_t getU16(int32_t id) { return valueOf(id).getU16(); }
  uint32_t getU32(int32_t id) { return valueOf(id).getU32(); }
  uint64_t getU64(int32_t id) { return valueOf(id).getU64(); }
  float getFloat(int32_t id) { return valueOf(id).getFloat(); }
  double getDouble(int32_t id) { return valueOf(id).getDouble(); }
  void getArray(int32_t id, void* out, int32_t count, int32_t size);
  void* getCountedArray(int32_t id, int32_t* count, int32_t size);

  // Between these, only the record's own fields are found. Opening tells whether it is there; one that is
  // not reads as empty, and is closed all the same.
  bool openRecord(Window* saved, int32_t id);
  bool openElementRecord(Window* saved) { return openRecord(saved, 0); }
  void closeRecord(const Window& saved);

 private:
  void putTag(int32_t id, uint32_t format);
  void beginNested(int32_t* offset, int32_t id, uint32_t format);
  bool rewindToWindow();
  MarshalBuffer& valueOf(int32_t id);

  MarshalBuffer& _buffer;
  Window& _window;
};
