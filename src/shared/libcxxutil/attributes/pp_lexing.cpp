#include "libcxxutil/attributes/pp_lexing.h"

#include <cctype>
#include <cstring>
#include <string>

#include "text/copy.h"
#include "text/escapes.h"
#include "text/inspect.h"
#include "text/multibyte.h"
#include "text/numbers.h"

namespace {

const char* beforeBlanks(const char* start, const char* position) {
  return start + withoutTrailingBlanks({start, position}).size();
}

const char* endOfNumber(uint64_t (*read)(const char*, const char**), const char* text) {
  const char* end = nullptr;
  read(text, &end);
  return end;
}

}  // namespace

bool pp_is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || pp_is_quote(c);
}

const char* pp_skip_blanks(const char* text) { return skipBlanks(text); }

const char* pp_trimmed_end(const char* text) { return beforeBlanks(text, text + std::strlen(text)); }

const char* pp_comment_start(const char* text) {
  if (!text) return nullptr;
  char quote = '\0';
  const char* position = text;
  while (*position) {
    if (quote) {
      if (*position == quote) quote = '\0';
      position += pp_string_character(position).size();
      continue;
    }
    if (*position == '#') return beforeBlanks(text, position);
    if (*position == '"' || *position == '\'') quote = *position;
    ++position;
  }
  return position;
}

const char* pp_word_end(const char* text) {
  if (pp_is_quote(*text)) {
    const char* end = text + 1 + std::strcspn(text + 1, "\"\n");
    return pp_is_quote(*end) ? end + 1 : end;
  }
  while (*text == '/' || (pp_is_word_char(*text) && !pp_is_quote(*text))) ++text;
  return text;
}

char* pp_word_copy(const char* text, const char** end) {
  std::string_view word(text, pp_word_end(text));
  if (end) *end = text + word.size();
  if (word.starts_with('"')) word.remove_prefix(1);
  if (word.ends_with('"')) word.remove_suffix(1);
  return newText(word);
}

const char* pp_ident_end(const char* text) {
  if (!pp_is_ident_start(*text)) return text;
  while (pp_is_ident_start(*text) || pp_is_digit(*text)) ++text;
  return text;
}

char* pp_ident_copy(const char* text, const char** end) {
  if (end) *end = pp_ident_end(text);
  return newText(pp_ident(text));
}

std::string_view pp_string_character(const char* text) {
  return {text, static_cast<size_t>(text[0] == '\\' && text[1] ? 2 : gen_mblen(text))};
}

const char* pp_quoted_end(const char* text) {
  if (!pp_is_quote(*text)) return text;
  ++text;
  while (*text && !pp_is_quote(*text)) text += pp_string_character(text).size();
  return *text ? text + 1 : text;
}

char* pp_quoted_copy(const char* text, const char** end) {
  const std::string_view quoted(text, pp_quoted_end(text));
  if (end) *end = text + quoted.size();
  if (quoted.empty()) return nullptr;
  char* copy = newText(quoted);
  pp_unescape_quoted(copy, copy);
  return copy;
}

void pp_unescape_quoted(char* destination, const char* text) {
  if (*text) ++text;
  while (*text && !pp_is_quote(*text)) {
    if (*text == '\\') {
      *destination++ = gen_c_unescape_char(&text, EscapeDialect::Preprocessor);
    } else {
      for (int left = gen_mblen(text); left > 0; --left) *destination++ = *text++;
    }
  }
  *destination = '\0';
}

char pp_escape_letter(char c) { return c >= 1 && c <= 3 ? c : escapeLetter(c); }

char* pp_quote_c_string(const char* text) {
  if (!text) return nullptr;
  std::string quoted = "\"";
  while (*text) text = pp_encode_character(text, &quoted);
  return newText(quoted + '"');
}

const char* pp_encode_character(const char* text, std::string* out) {
  const int length = gen_mblen(text);
  if (const char letter = pp_escape_letter(*text)) {
    out->append({'\\', letter});
  } else {
    out->append(text, length);
  }
  return text + length;
}

const char* pp_number_end(const char* text) { return endOfNumber(pp_number, text); }

uint64_t pp_number(const char* text, const char** end) { return gen_strtoull(text, end, 0); }

const char* pp_hex_end(const char* text) { return endOfNumber(pp_hex_number, text); }

uint64_t pp_hex_number(const char* text, const char** end) { return gen_strtoull(text, end, 16); }

const char* pp_sized_number_end(const char* text) { return endOfNumber(pp_sized_number, text); }

uint64_t pp_sized_number(const char* text, const char** end) {
  constexpr std::string_view kSuffixes = "KMG";
  const char* rest = nullptr;
  uint64_t value = pp_number(text, &rest);
  // Without digits the letter is the name of a macro.
  if (const size_t suffix = kSuffixes.find(*rest); rest != text && suffix != std::string_view::npos) {
    value <<= 10 * (suffix + 1);
    ++rest;
  }
  if (end) *end = rest;
  return value;
}
