#pragma once

#include <cstddef>

#include "core/memory.h"

// The base of a class whose objects on the heap come from the allocation hooks.
struct HookAllocated {
  static void* operator new(size_t size) { return gen_alloc_hooks.alloc(1, size); }
  static void operator delete(void* block) { gen_alloc_hooks.free(block); }
};
