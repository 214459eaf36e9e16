#include "text/quotes.h"

#include <algorithm>

#include "text/concat.h"
#include "text/copy.h"
#include "text/escapes.h"
#include "text/inspect.h"
#include "text/search.h"

namespace {

bool needsBackslash(char c, LineFeeds lineFeeds) {
  return c == '"' || c == '\\' || (c == '\n' && lineFeeds == LineFeeds::Escaped);
}

}  // namespace

char* gen_quote_double(const char* text) { return gen_c_escape_quote(text, '"', /*controls=*/false); }

char* gen_quote_single(const char* text) { return gen_c_escape_quote(text, '\'', /*controls=*/false); }

bool gen_needs_quotes(const char* text) { return holdsAnyOf(viewOf(text), " \""); }

char* gen_quote_if_needed(const char* text, bool cStyle) {
  if (!gen_needs_quotes(text)) return gen_strdup(text);
  return cStyle ? gen_quote_double(text) : concatenate({"'", text, "'"});
}

char gen_shell_quote_char(const char* text) {
  if (viewOf(text).starts_with('`') && viewOf(text).ends_with('`')) return '\0';
  if (isNullOrEmpty(text) || holdsAnyOf(text, " \t\n\v\f\r();")) return '"';
  const bool holdsDouble = holdsAnyOf(text, "\"");
  if (holdsDouble == holdsAnyOf(text, "'")) return '\0';
  return holdsDouble ? '\'' : '"';
}

char* gen_unquote_double_c(const char* text) { return gen_c_unescape_strip(text, '"', /*decode=*/true); }

char* gen_unquote_single_c(const char* text) { return gen_c_unescape_strip(text, '\'', /*decode=*/true); }

char* gen_c_unquote(const char* text) {
  const bool quoted = text && (*text == '"' || *text == '\'');
  return gen_c_unescape_strip(text, quoted ? *text : '\0', /*decode=*/true);
}

char* gen_unquote(const char* text) {
  if (!text) return nullptr;
  if (*text == '"') return gen_c_unquote(text);
  if (*text != '\'') return gen_strdup(text);
  std::string_view inside = text + 1;
  if (inside.ends_with('\'')) inside.remove_suffix(1);
  return newText(inside);
}

size_t quotedSize(std::string_view text, LineFeeds lineFeeds) {
  return text.size() + 2 + std::ranges::count_if(text, [&](char c) { return needsBackslash(c, lineFeeds); });
}

char* writeQuoted(char* out, std::string_view text, LineFeeds lineFeeds) {
  *out++ = '"';
  for (const char c : text) {
    if (needsBackslash(c, lineFeeds)) {
      *out++ = '\\';
      *out++ = escapeLetter(c);
    } else {
      *out++ = c;
    }
  }
  *out++ = '"';
  return out;
}
