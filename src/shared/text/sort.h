// Sorting and searching arrays of fixed-size elements.
#pragma once

#include <cstddef>

// Takes pointers to two elements; negative when `a` belongs before `b`, positive when behind it.
using GenCompareFunction = int (*)(void* context, const void* a, const void* b);
using GenSwapFunction = void (*)(void* a, void* b, size_t size);

// Sorts in place, without allocating. A null `swap` exchanges the bytes.
void gen_qsort_ex(void* context, void* base, size_t count, size_t size, GenCompareFunction compare,
                  GenSwapFunction swap);

// The same, but equal elements keep their order. Allocates for more than 64 elements.
void gen_stable_qsort_ex(void* context, void* base, size_t count, size_t size, GenCompareFunction compare,
                         GenSwapFunction swap);

// An element of the sorted array that equals `key`, or null. `key` is the comparison's first operand.
void* gen_bsearch_ex(void* context, const void* key, const void* base, size_t count, size_t size,
                     GenCompareFunction compare);

// gen_strcmp for an array of text pointers.
int gen_strcmp_indirect(void* context, const void* a, const void* b);
