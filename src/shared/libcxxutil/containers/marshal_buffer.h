// A growable byte buffer that is written at its end and read at a cursor.
//
// Values are little-endian and aligned from the start of the storage: 16-bit ones to 2 bytes, wider ones
// to 4. No reader fails: one that runs short yields 0, null or zeros and leaves the cursor at the end.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/memory.h"

static_assert(std::endian::native == std::endian::little);

constexpr uint32_t wireToHost32(uint32_t word) { return word; }

class MarshalBuffer {
 public:
  MarshalBuffer() = default;
  explicit MarshalBuffer(int32_t capacity);

  // Reads a copy of `data`, which is followed by `spare` zero bytes of unused capacity.
  MarshalBuffer(const void* data, int32_t size, int32_t spare = 0);

  // The same without a copy: `block` has room for the spare bytes, and becomes the storage.
  MarshalBuffer(GenPtr<char> block, int32_t size, int32_t spare);

  // The storage moves when it grows, and is null while there is none.
  char* data() { return _storage.get(); }
  const char* data() const { return _storage.get(); }
  int32_t size() const { return _end; }
  int32_t capacity() const { return _capacity; }
  int32_t readOffset() const { return _read; }
  int32_t remaining() const { return remainingAt(_read); }

  // Hands the storage to the caller, and leaves the buffer empty.
  char* releaseStorage() { return std::exchange(*this, {})._storage.release(); }

  // A tagged buffer holds 64-bit values low word first, and the size of its elements before each array.
  // Otherwise the high word comes first and there is no size.
  bool tagged() const { return _tagged; }
  void setTagged(bool tagged) { _tagged = tagged; }

  // Doubles the capacity and adds `needed` zero bytes to it. Returns the end of the data.
  char* grow(size_t needed);

  // For a writer of its own: room() returns the end of the data with at least `bytes` free bytes behind it,
  // and commit() takes what was written there, up to `end`, into the data.
  char* room(size_t bytes) {
    return bytes <= static_cast<size_t>(_capacity - _end) ? data() + _end : grow(bytes);
  }
  void commit(const char* end) { _end = static_cast<int32_t>(end - data()); }

  // These three return the offset that they replace. A cursor beyond the capacity goes to the end.
  int32_t setReadOffset(int32_t offset) {
    return std::exchange(_read, offset < 0 || offset > _capacity ? _end : offset);
  }
  int32_t setWriteOffset(int32_t offset);
  int32_t skip(int32_t bytes);

  // Moves the end of the data to `bytes` behind the cursor, as far as the capacity reaches.
  void limit(int32_t bytes);
  void seekFromEnd(int32_t bytes);

  // Drops the bytes before the cursor.
  void consume();

  void putU8(uint8_t value);
  void putU16(uint16_t value);
  void putU32(uint32_t value);
  void putU64(uint64_t value);
  void putFloat(float value) { putU32(std::bit_cast<uint32_t>(value)); }
  void putDouble(double value) { putU64(std::bit_cast<uint64_t>(value)); }

  // The characters alone.
  void putRaw(const char* text);

  // The length with the NUL, or 0 for null, and the characters with the NUL.
  void putString(const char* text);

  // Elements of `size` 1, 2, 4 or 8; those of another size are written as zeros.
  void putArray(const void* elements, int32_t count, int32_t size);
  void putCountedArray(const void* elements, int32_t count, int32_t size);

  // These write at `*offset` and leave the end of the data alone. They advance the offset and return it.
  int32_t putU32At(int32_t* offset, uint32_t value);
  int32_t putU64At(int32_t* offset, uint64_t value);
  int32_t putArrayAt(int32_t* offset, const void* elements, int32_t count, int32_t size);

  // Where only one or two bytes are left, the 16- and 32-bit readers yield the value of those.
  uint8_t getU8() { return getU8At(&_read); }
  uint16_t getU16() { return getU16At(&_read); }
  uint32_t getU32() { return getU32At(&_read); }
  uint64_t getU64() { return getU64At(&_read); }
  float getFloat() { return getFloatAt(&_read); }
  double getDouble() { return getDoubleAt(&_read); }

  // A new text, which the caller releases.
  char* getStringCopy() { return getStringCopyAt(&_read); }

  // Points into the buffer; null also for a string that was stored without its NUL.
  const char* getStringRef() { return getStringRefAt(&_read); }

  // Converts the stored elements to `size` bytes each, and zeroes those that are missing.
  void getArray(void* out, int32_t count, int32_t size) { getArrayAt(&_read, out, count, size); }

  // A new array, which the caller releases, of the elements that are really there; null for none.
  void* getCountedArray(int32_t* count, int32_t size) { return getCountedArrayAt(&_read, count, size); }

  // The same readers with `*offset` in place of the cursor.
  uint8_t getU8At(int32_t* offset) const;
  uint16_t getU16At(int32_t* offset) const;
  uint32_t getU32At(int32_t* offset) const;
  uint64_t getU64At(int32_t* offset) const;
  float getFloatAt(int32_t* offset) const { return std::bit_cast<float>(getU32At(offset)); }
  double getDoubleAt(int32_t* offset) const { return std::bit_cast<double>(getU64At(offset)); }
  char* getStringCopyAt(int32_t* offset) const;
  const char* getStringRefAt(int32_t* offset) const;
  void getArrayAt(int32_t* offset, void* out, int32_t count, int32_t size) const;
  void* getCountedArrayAt(int32_t* offset, int32_t* count, int32_t size) const;

  // Appends text with CR LF turned into LF, also where two calls split the pair. Returns the new size.
  int32_t putText(const void* text, int32_t length);

  // Puts a CR before every LF from the offset on. Returns the new size.
  int32_t expandNewlines(int32_t fromOffset);

  // A new copy, which the caller releases, of the text up to the next LF or NUL. Without either it is null,
  // or with `allowUnterminated` the rest if there is any.
  char* getLine(bool allowUnterminated);
  static bool endsLine(char c) { return c == '\n' || c == '\0'; }

 private:
  // A run of stored elements.
  struct Elements {
    const char* data;
    int32_t count;
    int32_t size;
  };

  int32_t remainingAt(int32_t offset) const { return offset >= 0 && offset < _end ? _end - offset : 0; }
  void putInteger(uint32_t value, int32_t size);
  uint32_t takeInteger(int32_t* offset, int32_t size) const;
  std::string_view takeString(int32_t* offset) const;
  Elements takeElements(int32_t* offset, int32_t count, int32_t size) const;
  void convertElements(const Elements& stored, void* out, int32_t size) const;

  GenPtr<char> _storage;
  int32_t _read = 0;
  int32_t _end = 0;
  int32_t _capacity = 0;
  bool _tagged = false;
  bool _pendingCR = false;
};
