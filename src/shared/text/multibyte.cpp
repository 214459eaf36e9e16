/*
 * Measures, reverses and converts text through the C library's multibyte functions, which depend
 * on the process's current locale. gen_setlocale records the longest character of that locale, and
 * strictCharacterLength bounds its look-ahead by it, so locale changes must go through
 * gen_setlocale to keep the two in step.
 */
#include "text/multibyte.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "core/memory.h"
#include "text/characters.h"
#include "text/inspect.h"

namespace {

constexpr uint8_t kUnknownLongestCharacter = 8;
constexpr size_t kConversionFailed = SIZE_MAX;

uint8_t longestCharacter = kUnknownLongestCharacter;

}  // namespace

int gen_mb_cur_max() { return longestCharacter; }

char* gen_setlocale(int category, const char* locale) {
  char* name = std::setlocale(category, locale);
  // A null locale only asks for the current name, so the recorded length stays.
  if (locale) longestCharacter = name ? static_cast<uint8_t>(MB_CUR_MAX) : kUnknownLongestCharacter;
  return name;
}

int strictCharacterLength(const char* text) {
  if (!text) return -1;
  // Bytes without the high bit are settled here, without asking the library.
  if (!gen_is_high_bit(*text)) return *text ? 1 : 0;
  // Without the bound, some C libraries take the NUL behind a lead byte for its trail byte.
  const int length = std::mblen(text, strnlen(text, 2 * size_t{longestCharacter}));
  if (length > 0) return length;
  std::mblen(nullptr, 0);  // forgets an unfinished character
  return -1;
}

int gen_mblen(const char* text) {
  const int length = strictCharacterLength(text);
  return text && length < 0 ? 1 : length;
}

char* gen_mb_reverse(const char* text) {
  if (isNullOrEmpty(text)) return nullptr;
  // A text has no more characters than bytes, so its byte length is room enough.
  std::wstring wide(std::strlen(text), L'\0');
  const size_t count = std::mbstowcs(wide.data(), text, wide.size());
  if (count == kConversionFailed) return nullptr;
  // Without this, the unused zeros would come first after the reversal and end the text at once.
  wide.resize(count);
  std::ranges::reverse(wide);

  // The first call only measures; the second writes, including the terminating zero.
  const size_t length = std::wcstombs(nullptr, wide.c_str(), 0);
  if (length == kConversionFailed) return nullptr;
  char* reversed = gen_alloc_array<char>(length + 1);
  std::wcstombs(reversed, wide.c_str(), length + 1);
  return reversed;
}

size_t gen_wcslen(const wchar_t* text) { return text ? std::wcslen(text) : 0; }

int gen_wctomb_next(char* out, const int16_t** cursor) {
  // Keeps values from 0x8000 up from being sign-extended.
  const auto character = static_cast<uint16_t>(**cursor);
  if (character == 0) return 0;
  ++*cursor;
  return std::wctomb(out, character);
}

int16_t* gen_put_u16(int16_t* out, int16_t value) {
  if (out) *out++ = value;
  return out;
}

uint64_t* gen_clear_u64(uint64_t* out) {
  if (out) *out = 0;
  return out;
}
