#pragma once

#include <cstddef>
#include <unordered_set>

#include "core/memory.h"
#include "core/scoped.h"

// Watches the allocation hooks while it lives.
class AllocationTracker : Pinned {
 public:
  // Calls of the alloc and realloc hooks, and the largest size that one of them asked for.
  size_t allocations() const { return _allocations; }
  size_t largestRequest() const { return _largestRequest; }

  // Blocks made under the tracker and not yet released.
  size_t liveBlocks() const { return _live.size(); }

 private:
  static void* allocate(size_t count, size_t size);
  static void* reallocate(void* block, int64_t size);
  static void release(void* block);
  void* note(void* block, size_t size);

  size_t _allocations = 0;
  size_t _largestRequest = 0;
  std::unordered_set<void*> _live;
  const GenAllocHooks _inner = gen_alloc_hooks;

  static inline AllocationTracker* _active = nullptr;
  ScopedValue<AllocationTracker*> _activation{_active, this};
  ScopedValue<GenAllocHooks> _hooks{gen_alloc_hooks, {allocate, reallocate, release}};
};
