#include "support/allocation_tracker.h"

#include <algorithm>

void* AllocationTracker::allocate(size_t count, size_t size) {
  return _active->note(_active->_inner.alloc(count, size), count * size);
}

void* AllocationTracker::reallocate(void* block, int64_t size) {
  // gen_realloc passes these two cases on to the other hooks, which count them.
  if (!block || size <= 0) return gen_realloc(block, size);
  _active->_live.erase(block);
  return _active->note(_active->_inner.realloc(block, size), size);
}

void AllocationTracker::release(void* block) {
  _active->_live.erase(block);
  _active->_inner.free(block);
}

void* AllocationTracker::note(void* block, size_t size) {
  ++_allocations;
  _largestRequest = std::max(_largestRequest, size);
  if (block) _live.insert(block);
  return block;
}
