#include "core/memory.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/exit.h"

namespace {

// count * size; ends the process when that is above `limit`.
size_t checkedProduct(size_t count, size_t size, size_t limit) {
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes) || bytes > limit) {
    gen_message_exit(kOutOfMemoryExitCode, "Attempt to allocate %#zx * %#zx bytes\n", count, size);
  }
  return bytes;
}

}  // namespace

GenAllocHooks gen_alloc_hooks = {gen_calloc, gen_realloc, gen_free};

void* gen_calloc(size_t count, size_t size) {
  if (count == 0) return nullptr;
  const size_t bytes = checkedProduct(count, size, std::numeric_limits<size_t>::max());
  void* block = std::calloc(count, size);
  if (!block) gen_out_of_memory(bytes);
  return block;
}

void* gen_realloc(void* block, int64_t size) {
  if (size <= 0) {
    gen_alloc_hooks.free(block);
    return nullptr;
  }
  if (!block) return gen_alloc_hooks.alloc(1, size);
  void* resized = std::realloc(block, size);
  if (!resized) gen_out_of_memory(size);
  return resized;
}

void gen_free(void* block) { std::free(block); }

void gen_ignore_free(void*) {}

void* gen_realloc_array(void* block, size_t count, size_t size) {
  // The hook's size is signed, and it would take a larger product as a request to release the block.
  const size_t bytes = checkedProduct(count, size, std::numeric_limits<int64_t>::max());
  return gen_alloc_hooks.realloc(block, static_cast<int64_t>(bytes));
}

void* gen_memdup(const void* source, size_t size) {
  return source ? std::memcpy(gen_alloc_hooks.alloc(1, size), source, size) : nullptr;
}
