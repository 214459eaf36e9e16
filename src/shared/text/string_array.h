// Arrays of texts, held as a pointer and a count. The array and its elements come from the hooks, and the
// array owns the elements.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The number of texts before the first null, but at most `limit` unless that is negative. 0 for null.
int countArguments(const char* const* argv, int limit = -1);

// A new array of copies, with a null behind them.
char** newTextArray(std::span<const std::string> texts);

void gen_strarray_init(char*** array, int* count);

// Leaves an empty array. A null array keeps its count.
void gen_strarray_free(char*** array, int* count);

// Append a copy of the text, or of at most `n` bytes of it, and return that copy.
char* gen_strarray_add(char*** array, int* count, const char* text);
char* gen_strarray_addn(char*** array, int* count, const char* text, int64_t n);

// Copies `count` elements, or those before the first null when it is -1. `terminate` adds a null slot,
// which is not counted. `copyCount` may be null.
void gen_strarray_copy(char*** copy, int* copyCount, const char* const* source, int count, bool terminate);

// The index of the first equal element, or -1.
int gen_strarray_find(const char* const* array, int count, const char* text, bool caseSensitive);
