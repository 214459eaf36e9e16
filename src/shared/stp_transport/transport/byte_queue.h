#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/memory.h"
#include "core/scoped.h"
#include "libcxxutil/containers/marshal_buffer.h"

// The bytes that a transport has yet to write or to process: `length` of them at data + offset.
// An in-process peer gets the addresses of these four fields, copies the bytes and clears the first two.
class ByteQueue : Pinned {
 public:
  int32_t offset = 0;
  int32_t length = 0;
  int32_t capacity = 0;
  char* data = nullptr;

  explicit ByteQueue(int32_t initialCapacity);
  ~ByteQueue();

  bool empty() const { return length == 0; }
  std::span<const char> bytes() const { return {data + offset, static_cast<size_t>(length)}; }

  // The free space behind the bytes, grown to at least `needed`; empty when that is beyond 31 bits.
  // Whoever fills some of it adds as much to `length`.
  std::span<char> room(int64_t needed);

  // Appends `more` and then zeros up to `paddedLength`. False, with nothing appended, beyond 31 bits.
  bool append(std::span<const char> more, int64_t paddedLength);

  // Takes bytes from the front. A queue that becomes empty gives up most of a very large block.
  void drop(int32_t count);

  // Where drop(count) would give up a block that begins with those bytes and is longer, this drops them and
  // hands the block over. Otherwise it does nothing, and returns null.
  GenPtr<char> takeLargeBlock(int32_t count);

  // Takes over a very large buffer that has been read, to grow into next time. It ignores any other.
  void keepSpare(MarshalBuffer& used);

  // Empties the queue and goes back to the initial capacity.
  void reset();

 private:
  void moveToNewBlock(int32_t newCapacity);
  void moveTo(char* block, int32_t newCapacity);

  const int32_t _initialCapacity;
  MarshalBuffer _spare;
};
