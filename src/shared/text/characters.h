// Character classes that never consult the locale.
#pragma once

constexpr bool gen_isblank(int c) { return c == ' ' || c == '\t'; }

// The vertical tab is not white space here.
constexpr bool gen_isspace(int c) { return gen_isblank(c) || c == '\n' || c == '\f' || c == '\r'; }

constexpr bool gen_isupper_ascii(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLowerAscii(int c) { return c >= 'a' && c <= 'z'; }
constexpr bool isLetterAscii(int c) { return gen_isupper_ascii(c) || isLowerAscii(c); }
constexpr bool isDigitAscii(int c) { return c >= '0' && c <= '9'; }
constexpr bool gen_isalnum_ascii(int c) { return isLetterAscii(c) || isDigitAscii(c); }

constexpr bool gen_is_high_bit(int c) { return (c & 0x80) != 0; }
constexpr bool gen_is_dirsep(int c) { return c == '/' || c == '\\'; }
constexpr bool gen_is_break_char(int c) { return c == ';' || c <= ' ' || c > '~'; }

// The underscore is not among them.
constexpr bool gen_is_ident_char(int c) { return gen_isalnum_ascii(c) || c == '$' || gen_is_high_bit(c); }

constexpr char toLowerAscii(char c) { return gen_isupper_ascii(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char toUpperAscii(char c) { return isLowerAscii(c) ? static_cast<char>(c - 'a' + 'A') : c; }
