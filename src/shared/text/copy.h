// Copies of texts. They come from the alloc hook and belong to the caller; a copy of null is null.
#pragma once

#include <cstdint>
#include <string_view>

// Never null.
char* newText(std::string_view text);

char* gen_strdup(const char* text);
char* gen_strdup_lower(const char* text);
char* gen_strdup_upper(const char* text);

// At most `n` bytes and a NUL; null when `n` is negative.
char* gen_strndup(const char* text, int64_t n);

// Release `old` after making the copy, so `text` may point into it.
char* gen_strdup_replace(char* old, const char* text);
char* gen_strndup_replace(char* old, const char* text, int n);

// The same for a variable that owns its text.
void gen_strassign(char** variable, const char* text);
void gen_strnassign(char** variable, const char* text, int n);
