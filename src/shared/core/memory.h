// The replaceable allocation functions. Every text and buffer that the library hands out comes from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct GenAllocHooks {
  void* (*alloc)(size_t count, size_t size);  // zero-filled
  void* (*realloc)(void* block, int64_t size);
  void (*free)(void* block);
};

extern GenAllocHooks gen_alloc_hooks;

// The default hooks. They end the process with code 3 rather than fail; only a count of 0, or a new size
// of 0 or less (which releases the block), gives null.
void* gen_calloc(size_t count, size_t size);
void* gen_realloc(void* block, int64_t size);
void gen_free(void* block);

// The free hook while the process exits.
void gen_ignore_free(void* block);

// The realloc hook on count * size bytes; ends the process when that product does not fit.
void* gen_realloc_array(void* block, size_t count, size_t size);

// A new copy of `size` bytes; null for null.
void* gen_memdup(const void* source, size_t size);

// A zero-filled array from the alloc hook.
template <typename T>
T* gen_alloc_array(size_t count) {
  return static_cast<T*>(gen_alloc_hooks.alloc(count, sizeof(T)));
}

template <typename T>
void gen_free_and_null(T** block) {
  if (!block) return;
  gen_alloc_hooks.free(*block);
  *block = nullptr;
}

struct GenFree {
  void operator()(const void* block) const { gen_alloc_hooks.free(const_cast<void*>(block)); }
};

// Owns a block that came from the hooks.
template <typename T>
using GenPtr = std::unique_ptr<T, GenFree>;
