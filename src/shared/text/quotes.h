// Putting texts into quotes and taking them out. A new text belongs to the caller.
#pragma once

#include <cstddef>
#include <string_view>

// New texts with backslashes and both quotes escaped. Null counts as the empty text.
char* gen_quote_double(const char* text);
char* gen_quote_single(const char* text);

// Whether the text holds a space or a double quote.
bool gen_needs_quotes(const char* text);

// A copy, quoted when it needs to be: by gen_quote_double, or else in single quotes without escapes.
char* gen_quote_if_needed(const char* text, bool cStyle);

// The quote that a shell needs around the text, or NUL.
char gen_shell_quote_char(const char* text);

// New texts with the escapes decoded and the quotes dropped; null for null. gen_c_unquote drops the kind
// of quote that the text begins with.
char* gen_unquote_double_c(const char* text);
char* gen_unquote_single_c(const char* text);
char* gen_c_unquote(const char* text);

// Undoes gen_quote_if_needed: escapes are decoded only in a text that begins with a double quote.
char* gen_unquote(const char* text);

// The plainest quoting, for a caller with a buffer of its own: double quotes around the text, and a
// backslash before each backslash and double quote in it. Escaped line feeds are written as \n.
enum class LineFeeds { Raw, Escaped };

size_t quotedSize(std::string_view text, LineFeeds lineFeeds = LineFeeds::Raw);

// Writes quotedSize() characters without a NUL, and returns their end.
char* writeQuoted(char* out, std::string_view text, LineFeeds lineFeeds = LineFeeds::Raw);
