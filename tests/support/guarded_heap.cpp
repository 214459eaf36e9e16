#include "support/guarded_heap.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "core/exit.h"
#include "core/memory.h"

namespace {

constexpr size_t kPageBytes = 4096;
constexpr size_t kArenaBytes = size_t{256} << 30;

// Address space that is handed out once and never again.
char* arena = nullptr;
std::atomic<size_t> arenaUsed = 0;

// Under Wine each block takes two of the kernel's 65530 mappings. Further blocks go unguarded.
constexpr int kMostLiveBlocks = 20000;
std::atomic<int> liveBlocks = 0;

bool isGuarded(const void* block) {
  return arena && reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(arena) < kArenaBytes;
}

// A block's pages begin with its size and the padding, and the block takes the rest.
size_t* sizeOf(void* block) {
  return reinterpret_cast<size_t*>((reinterpret_cast<uintptr_t>(block) - sizeof(size_t)) & ~(kPageBytes - 1));
}

size_t pageBytesFor(size_t size) { return (sizeof(size_t) + size + kPageBytes - 1) & ~(kPageBytes - 1); }

// A type's size is a multiple of its alignment, so a block that ends with its page is aligned well enough.
void* allocate(size_t count, size_t size) {
  if (count == 0 || size > kArenaBytes / count || liveBlocks >= kMostLiveBlocks)
    return gen_calloc(count, size);
  ++liveBlocks;
  size *= count;
  const size_t bytes = pageBytesFor(size);
  char* pages = arena + arenaUsed.fetch_add(bytes + kPageBytes);
  if (!isGuarded(pages + bytes) || !VirtualAlloc(pages, bytes, MEM_COMMIT, PAGE_READWRITE)) {
    gen_out_of_memory(size);
  }
  void* block = pages + bytes - size;
  *sizeOf(block) = size;
  return block;
}

void release(void* block) {
  if (!isGuarded(block)) return std::free(block);
  --liveBlocks;
  VirtualFree(sizeOf(block), pageBytesFor(*sizeOf(block)), MEM_DECOMMIT);
}

void* reallocate(void* block, int64_t size) {
  if (!isGuarded(block) || size <= 0) return gen_realloc(block, size);
  void* moved = std::memcpy(allocate(1, size), block, std::min<size_t>(size, *sizeOf(block)));
  release(block);
  return moved;
}

}  // namespace

void useGuardedHeapOnRequest() {
  if (!std::getenv("SAM3FLASH_GUARD_PAGES")) return;
  arena = static_cast<char*>(VirtualAlloc(nullptr, kArenaBytes, MEM_RESERVE, PAGE_NOACCESS));
  if (!arena) gen_out_of_memory(kArenaBytes);
  gen_alloc_hooks = {allocate, reallocate, release};
}

void* operator new(size_t size) { return arena ? allocate(1, size) : std::malloc(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete(void* block, size_t) noexcept { release(block); }
