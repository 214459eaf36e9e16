#include "text/escapes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/memory.h"
#include "text/copy.h"
#include "text/hex.h"
#include "text/multibyte.h"

namespace {

// The letters of the characters from '\a' to '\r'.
constexpr std::string_view kControlLetters = "abtnvfr";

bool isDigitIn(int base, char c) { return gen_hex_value(c) >= 0 && gen_hex_value(c) < base; }

char readCode(const char*& text, int base, int maxDigits) {
  int code = 0;
  for (; maxDigits > 0 && isDigitIn(base, *text); --maxDigits) code = code * base + gen_hex_value(*text++);
  return static_cast<char>(code);
}

// `text` stands behind the backslash.
char readEscape(const char*& text, EscapeDialect dialect) {
  if (!*text) return dialect == EscapeDialect::C ? '\0' : '\\';
  if (dialect == EscapeDialect::MessageBody) {
    const char letter = *text++;
    return letter == 'n' ? '\n' : letter;
  }

  const char lastOctalStart = dialect == EscapeDialect::C ? '7' : '3';
  if (*text >= '0' && *text <= lastOctalStart) return readCode(text, 8, 3);
  const char letter = *text++;
  if (letter == 'x') return readCode(text, 16, 2);
  const size_t index = kControlLetters.find(letter);
  return index == std::string_view::npos ? letter : static_cast<char>('\a' + index);
}

void appendEscaped(std::string& out, char c, char next, bool controls) {
  if (controls && c >= 1 && c <= 3) {
    // A following octal digit would join a shorter code.
    out += isDigitIn(8, next) ? "\\00" : "\\";
    out += static_cast<char>('0' + c);
  } else if (const char letter = escapeLetter(c); letter && (controls || letter == c)) {
    out += {'\\', letter};
  } else {
    out += c;
  }
}

}  // namespace

char gen_c_unescape_char(const char** cursor, EscapeDialect dialect) {
  const char c = **cursor;
  if (c) ++*cursor;
  return c == '\\' ? readEscape(*cursor, dialect) : c;
}

char escapeLetter(char c) {
  if (c >= '\a' && c <= '\r') return kControlLetters[c - '\a'];
  return c == '"' || c == '\'' || c == '\\' ? c : '\0';
}

char* gen_c_escape_quote(const char* text, char quote, bool controls) {
  std::string out;
  if (quote) out += quote;
  for (int length = 0; (length = gen_mblen(text)) > 0; text += length) {
    if (length > 1) {
      out.append(text, length);
    } else {
      appendEscaped(out, text[0], text[1], controls);
    }
  }
  if (quote) out += quote;
  return newText(out);
}

char* gen_c_escape(const char* text) { return gen_c_escape_quote(text, '\0', /*controls=*/true); }

char* gen_c_unescape_strip(const char* text, char quote, bool decode) {
  if (!text) return nullptr;
  char* result = gen_alloc_array<char>(std::strlen(text) + 1);
  for (char* out = result; *text;) {
    if (const int length = gen_mblen(text); length > 1) {
      out = std::copy_n(text, length, out);
      text += length;
    } else if (*text == quote) {
      ++text;
    } else {
      *out++ = decode ? gen_c_unescape_char(&text) : *text++;
    }
  }
  return result;
}

char* gen_c_unescape(const char* text) { return gen_c_unescape_strip(text, '\0', /*decode=*/true); }
