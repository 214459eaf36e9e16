#include "core/scratch.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"

namespace {

struct Slot {
  size_t size = 0;
  void* buffer = nullptr;
};

struct Ring {
  Slot* slots = nullptr;
  int capacity = 0;
  int position = -1;
};

constinit Ring ring;

Slot& nextSlot(int wantedSlots) {
  if (wantedSlots > ring.capacity) {
    ring.slots = static_cast<Slot*>(gen_realloc_array(ring.slots, wantedSlots, sizeof(Slot)));
    std::fill(ring.slots + ring.capacity, ring.slots + wantedSlots, Slot());
    ring.capacity = wantedSlots;
  }
  ring.position = (ring.position + 1) % ring.capacity;
  return ring.slots[ring.position];
}

}  // namespace

void* gen_scratch_buffer(int slots, size_t size) {
  if (size == 0) return nullptr;
  Slot& slot = nextSlot(std::max(slots, 1));
  if (slot.size < size) slot = {size, gen_realloc_array(slot.buffer, 1, size)};
  return slot.buffer;
}

void* gen_scratch_buffer_zeroed(int slots, size_t size) {
  void* buffer = gen_scratch_buffer(slots, size);
  return buffer ? std::memset(buffer, 0, size) : nullptr;
}

char* gen_scratch_strdup(int slots, const char* text) {
  if (!text) return nullptr;
  // The text may itself lie in the slot whose turn it is. That slot is then large enough, and stays put.
  const size_t size = std::strlen(text) + 1;
  return static_cast<char*>(std::memmove(gen_scratch_buffer(slots, size), text, size));
}
