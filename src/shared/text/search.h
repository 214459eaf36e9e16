// Searches in a text. They return a pointer into `text`, or null; in or for null they find nothing.
#pragma once

#include <string_view>

constexpr bool holdsAnyOf(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

// The first occurrence. An empty needle is never found.
const char* gen_strstr(const char* text, const char* needle);

// The first occurrence in any case. An empty needle is found at the start of a text that is not empty.
const char* gen_strcasestr(const char* text, const char* needle);

// The last occurrence. An empty needle is found at the terminating NUL.
const char* gen_strrstr(const char* text, const char* needle);
const char* gen_strrcasestr(const char* text, const char* needle);

// Whether exactly `length` characters of `text` match: '?' stands for any one, '*' for any run of them.
bool gen_wildcard_match(const char* pattern, const char* text, int length, bool caseSensitive);
