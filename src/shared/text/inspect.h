// The length of a text, and what kind of characters it holds. Every function accepts null.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

constexpr bool isNullOrEmpty(const char* text) { return !text || !*text; }
constexpr const char* orEmpty(const char* text) { return text ? text : ""; }

// The characters of `text`, or at most `limit` of them. Null gives the empty text.
constexpr std::string_view viewOf(const char* text) { return orEmpty(text); }
inline std::string_view viewOf(const char* text, size_t limit) {
  return text ? std::string_view(text, strnlen(text, limit)) : "";
}

// What follows the leading spaces and tabs, and what stands before the trailing ones.
const char* skipBlanks(const char* text);
std::string_view withoutTrailingBlanks(std::string_view text);

// Reports an error when the length does not fit.
int gen_strlen_int(const char* text);

// Only spaces and tabs, or empty; false for null.
bool gen_is_all_blank(const char* text);

// 3 when the text begins with UTF-8's byte-order mark, else 0.
int gen_utf8_bom_length(const char* text);

enum GenLetterCase : int { kAllUpperCase = 0, kAllLowerCase = 1, kMixedCase = 2, kNoLetters = 3 };

GenLetterCase gen_letter_case(const char* text);
