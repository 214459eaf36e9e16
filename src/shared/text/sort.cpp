#include "text/sort.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>

#include "core/memory.h"
#include "text/compare.h"

namespace {

constexpr size_t kFewestToPartition = 6;
constexpr size_t kFewestForNineSamples = 36;
constexpr size_t kMostIndicesOnStack = 64;

template <typename Unit>
void swapUnits(void* a, void* b, size_t size) {
  for (size_t offset = 0; offset < size; offset += sizeof(Unit)) {
    char* left = static_cast<char*>(a) + offset;
    char* right = static_cast<char*>(b) + offset;
    Unit saved;
    std::memcpy(&saved, left, sizeof(Unit));
    std::memcpy(left, right, sizeof(Unit));
    std::memcpy(right, &saved, sizeof(Unit));
  }
}

// The choice of the pivots decides where equal elements end up, and written files show that order.
class Quicksort {
 public:
  // `origins`, when given, travels with the elements and breaks their ties.
  Quicksort(void* context, void* base, size_t size, GenCompareFunction compare, GenSwapFunction swap,
            size_t* origins)
      : _context(context),
        _base(static_cast<char*>(base)),
        _size(size),
        _compare(compare),
        _swap(swap),
        _origins(origins) {
    if (!_swap) _swap = size % sizeof(uint32_t) == 0 ? swapUnits<uint32_t> : swapUnits<char>;
  }

  // Recurses into the smaller side only, so the depth stays below log2 of the count.
  void sort(size_t first, size_t end) {
    while (end - first >= kFewestToPartition) {
      const size_t pivot = partition(first, end - 1, choosePivot(first, end));
      if (pivot - first < end - pivot) {
        sort(first, pivot);
        first = pivot + 1;
      } else {
        sort(pivot + 1, end);
        end = pivot;
      }
    }
    exchangeSort(first, end);
  }

 private:
  char* element(size_t index) const { return _base + index * _size; }

  int compare(size_t a, size_t b) const {
    const int order = _compare(_context, element(a), element(b));
    if (order != 0 || !_origins) return order;
    return _origins[a] < _origins[b] ? -1 : 1;
  }

  void swap(size_t a, size_t b) {
    _swap(element(a), element(b), _size);
    if (_origins) std::swap(_origins[a], _origins[b]);
  }

  void exchangeSort(size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
      for (size_t j = i + 1; j < end; ++j) {
        if (compare(i, j) > 0) swap(i, j);
      }
    }
  }

  size_t median(size_t a, size_t b, size_t c) const {
    if (compare(a, b) > 0) {
      if (compare(b, c) >= 0) return b;
      return compare(a, c) <= 0 ? a : c;
    }
    if (compare(b, c) <= 0) return b;
    return compare(a, c) <= 0 ? c : a;
  }

  size_t choosePivot(size_t first, size_t end) const {
    const size_t count = end - first;
    const size_t middle = first + (count + 1) / 2;
    const size_t last = end - 1;
    if (count < kFewestForNineSamples) return median(first, middle, last);

    const size_t step = count / 8;
    const size_t low = median(first, first + step, first + 2 * step);
    const size_t central = median(middle - step, middle, middle + step);
    const size_t high = median(last - 2 * step, last - step, last);
    return median(low, central, high);
  }

  // Returns the place where the pivot ends up.
  size_t partition(size_t left, size_t right, size_t pivot) {
    for (;;) {
      while (left < pivot && compare(left, pivot) <= 0) ++left;
      while (right > pivot && compare(pivot, right) <= 0) --right;
      if (left == right) return pivot;

      swap(left, right);
      if (pivot == left || pivot == right) pivot = left + right - pivot;
      if (left != pivot) ++left;
      if (right != pivot) --right;
    }
  }

  void* _context;
  char* _base;
  size_t _size;
  GenCompareFunction _compare;
  GenSwapFunction _swap;
  size_t* _origins;
};

}  // namespace

void gen_qsort_ex(void* context, void* base, size_t count, size_t size, GenCompareFunction compare,
                  GenSwapFunction swap) {
  Quicksort(context, base, size, compare, swap, nullptr).sort(0, count);
}

void gen_stable_qsort_ex(void* context, void* base, size_t count, size_t size, GenCompareFunction compare,
                         GenSwapFunction swap) {
  std::array<size_t, kMostIndicesOnStack> onStack;
  const GenPtr<size_t> onHeap(count > onStack.size() ? gen_alloc_array<size_t>(count) : nullptr);
  size_t* origins = onHeap ? onHeap.get() : onStack.data();
  std::iota(origins, origins + count, size_t{0});
  Quicksort(context, base, size, compare, swap, origins).sort(0, count);
}

void* gen_bsearch_ex(void* context, const void* key, const void* base, size_t count, size_t size,
                     GenCompareFunction compare) {
  const char* first = static_cast<const char*>(base);
  while (count > 0) {
    const size_t half = count / 2;
    const char* middle = first + half * size;
    const int order = compare(context, key, middle);
    if (order == 0) return const_cast<char*>(middle);
    if (order < 0) {
      count = half;
    } else {
      first = middle + size;
      count -= half + 1;
    }
  }
  return nullptr;
}

int gen_strcmp_indirect(void*, const void* a, const void* b) {
  return gen_strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}
