/*
 * Reads properties off a C string in one forward pass, without copying or changing it. The
 * functions built on viewOf treat null as the empty text.
 */
#include "text/inspect.h"

#include <algorithm>
#include <climits>

#include "core/messages.h"
#include "text/characters.h"

// Null comes back as null, so the result is no more usable than the argument was.
const char* skipBlanks(const char* text) {
  while (text && gen_isblank(*text)) ++text;
  return text;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && gen_isblank(text.back())) text.remove_suffix(1);
  return text;
}

int gen_strlen_int(const char* text) {
  const size_t length = viewOf(text).size();
  if (length > INT_MAX) gen_error("result of strlen() call truncated");
  return static_cast<int>(length);
}

bool gen_is_all_blank(const char* text) { return text && std::ranges::all_of(viewOf(text), gen_isblank); }

// Takes three bytes at most, so a shorter text is compared at its own length and gives 0.
int gen_utf8_bom_length(const char* text) { return viewOf(text, 3) == "\xEF\xBB\xBF" ? 3 : 0; }

GenLetterCase gen_letter_case(const char* text) {
  // Characters of neither case do not count: "A1" gives kAllUpperCase, "12" gives kNoLetters.
  const bool lower = std::ranges::any_of(viewOf(text), isLowerAscii);
  if (std::ranges::any_of(viewOf(text), gen_isupper_ascii)) return lower ? kMixedCase : kAllUpperCase;
  return lower ? kAllLowerCase : kNoLetters;
}
