#pragma once

#include <set>

#include "core/scoped.h"

// Collects blocks that came from the allocation hooks, and frees each of them once when it goes.
class OwnedPointerSet : Pinned {
 public:
  ~OwnedPointerSet();

  // Returns `block`, which may be null.
  template <typename T>
  T* add(T* block) {
    if (block) _blocks.insert(block);
    return block;
  }

  // Takes the array and `count` of its elements, or with -1 those before the first null. Returns `array`.
  template <typename T>
  T** addArray(T** array, int count) {
    if (!array) return nullptr;
    for (int i = 0; count == -1 ? array[i] != nullptr : i < count; ++i) add(array[i]);
    return add(array);
  }

  // These forget without freeing.
  void remove(const void* block) { _blocks.erase(block); }
  void clear() { _blocks.clear(); }

 private:
  std::set<const void*> _blocks;
};
