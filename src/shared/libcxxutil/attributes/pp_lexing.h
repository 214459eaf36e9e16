// The lexical pieces that the reader, the preprocessor, the evaluator and the writer share. A `char*` result
// is a new text that the caller releases. `end` may be null; it receives the position behind the piece.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/characters.h"

constexpr bool pp_is_digit(char c) { return isDigitAscii(c); }
constexpr bool pp_is_quote(char c) { return c == '"'; }
constexpr bool pp_is_ident_start(char c) { return isLetterAscii(c) || c == '_'; }

// Whether a word can begin with `c`: a letter or digit of the locale, '_' or a double quote.
bool pp_is_word_char(char c);

const char* pp_skip_blanks(const char* text);

// The end of the text, less its trailing blanks.
const char* pp_trimmed_end(const char* text);

// The first '#' outside quotes of either kind, less the blanks before it; else the end. Null for null.
const char* pp_comment_start(const char* text);

// A word is letters, digits, '_' and '/', or what stands in double quotes on one line. The copy has no
// quotes, and nothing in it is decoded.
const char* pp_word_end(const char* text);
char* pp_word_copy(const char* text, const char** end);

// The identifier is empty when the text does not begin with one.
const char* pp_ident_end(const char* text);
char* pp_ident_copy(const char* text, const char** end);
inline std::string_view pp_ident(const char* text) { return {text, pp_ident_end(text)}; }

// The bytes of one character of a string, or of a backslash and the byte that it hides.
std::string_view pp_string_character(const char* text);

// A string ends behind its closing quote or with the text. The copy is decoded; null when there is no string.
const char* pp_quoted_end(const char* text);
char* pp_quoted_copy(const char* text, const char** end);

// Decodes the string whose opening quote is at `text`. `destination` may be `text` itself.
void pp_unescape_quoted(char* destination, const char* text);

// What follows the backslash in the escape of `c`; NUL when `c` needs none.
char pp_escape_letter(char c);

// Appends the first character of a text that is not empty, escaped if need be, and returns the rest.
const char* pp_encode_character(const char* text, std::string* out);

// Encodes the text and puts it in double quotes. Null for null.
char* pp_quote_c_string(const char* text);

// Numbers in C notation, and in hexadecimal with or without "0x".
const char* pp_number_end(const char* text);
uint64_t pp_number(const char* text, const char** end);
const char* pp_hex_end(const char* text);
uint64_t pp_hex_number(const char* text, const char** end);

// A number in C notation that a K, M or G, in upper case, may scale.
const char* pp_sized_number_end(const char* text);
uint64_t pp_sized_number(const char* text, const char** end);
