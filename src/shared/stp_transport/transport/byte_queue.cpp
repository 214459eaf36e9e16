/*
 * Keeps queued bytes in one block, as `length` bytes from `offset` on, with free room behind them.
 * Bytes are added at the end and dropped from the front. When the end runs out, moveTo carries the
 * remaining bytes to the start of another block.
 */
#include "stp_transport/transport/byte_queue.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// What an empty queue may keep: 4 MiB and the largest header.
constexpr int32_t kLargestIdleCapacity = 0x400080;
constexpr int32_t kLargestSpareCapacity = 16 << 20;

}  // namespace

ByteQueue::ByteQueue(int32_t initialCapacity) : _initialCapacity(std::max(initialCapacity, 1)) {
  moveToNewBlock(_initialCapacity);
}

ByteQueue::~ByteQueue() { gen_alloc_hooks.free(data); }

std::span<char> ByteQueue::room(int64_t needed) {
  if (needed > capacity - offset - length) {
    if (needed > INT32_MAX - length) return {};
    MarshalBuffer spare = std::exchange(_spare, {});
    if (const int32_t spareBytes = spare.capacity(); needed + length < spareBytes) {
      moveTo(spare.releaseStorage(), spareBytes);
    } else {
      // With 1000 bytes needed, 500 queued and an initial capacity of 4096 this asks for 6096. The
      // sum is formed in 64 bits, and the cap still suffices because of the check above.
      const int64_t generous = needed + 2 * int64_t{length} + _initialCapacity;
      moveToNewBlock(static_cast<int32_t>(std::min<int64_t>(generous, INT32_MAX)));
    }
  }
  return {data + offset + length, data + capacity};
}

// `paddedLength` must be at least the size of `more`; the difference is filled with zeros. `more`
// must not point into the queue, whose block may be replaced before the copy.
bool ByteQueue::append(std::span<const char> more, int64_t paddedLength) {
  const std::span<char> target = room(paddedLength);
  if (std::ssize(target) < paddedLength) return false;
  std::memcpy(target.data(), more.data(), more.size());
  std::fill(target.data() + more.size(), target.data() + paddedLength, 0);
  length += static_cast<int32_t>(paddedLength);
  return true;
}

void ByteQueue::drop(int32_t count) {
  offset += count;
  length -= count;
  if (!empty()) return;
  offset = 0;
  if (capacity > kLargestIdleCapacity) moveToNewBlock(kLargestIdleCapacity);
}

GenPtr<char> ByteQueue::takeLargeBlock(int32_t count) {
  if (capacity <= std::max(kLargestIdleCapacity, count) || offset != 0 || length != count) return nullptr;
  GenPtr<char> block(std::exchange(data, nullptr));
  // The capacity is known to exceed the idle limit here, so drop allocates a new block and `data`
  // does not stay null.
  drop(count);
  return block;
}

// The first touch of a fresh block's pages costs about as much as parsing what is in it.
void ByteQueue::keepSpare(MarshalBuffer& used) {
  if (used.capacity() > kLargestIdleCapacity && used.capacity() <= kLargestSpareCapacity && used.data()) {
    _spare = std::exchange(used, {});
  }
}

void ByteQueue::reset() {
  offset = length = 0;
  _spare = {};
  if (capacity != _initialCapacity) moveToNewBlock(_initialCapacity);
}

void ByteQueue::moveToNewBlock(int32_t newCapacity) {
  moveTo(gen_alloc_array<char>(newCapacity), newCapacity);
}

// Takes ownership of `block`, which must hold `length` bytes. The old block is freed on return,
// after the copy.
void ByteQueue::moveTo(char* block, int32_t newCapacity) {
  const GenPtr<char> old(std::exchange(data, block));
  if (!empty()) std::memcpy(data, old.get() + offset, length);
  offset = 0;
  capacity = newCapacity;
}
