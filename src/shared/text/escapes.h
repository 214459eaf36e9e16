// Backslash escapes. A `char*` result is a new text that belongs to the caller. Whole texts are coded
// with their multibyte characters left alone.
#pragma once

enum class EscapeDialect {
  C,             // a backslash at the end of the text gives NUL
  Preprocessor,  // the same, but that backslash stays, and only 0 to 3 begin an octal number
  MessageBody,   // \n is a line feed; before any other character the backslash is dropped
};

// Returns the next character, decoding one escape, and moves the cursor behind it but never past the NUL.
char gen_c_unescape_char(const char** cursor, EscapeDialect dialect = EscapeDialect::C);

// What follows the backslash in the escape of `c`: a letter for the characters 7 to 13, and `c` itself
// for a backslash or either quote. NUL for all others.
char escapeLetter(char c);

// Escapes backslashes and both quotes, and with `controls` the characters 1 to 3 and 7 to 13. `quote`
// encloses the result unless it is NUL. Null counts as the empty text.
char* gen_c_escape_quote(const char* text, char quote, bool controls);
char* gen_c_escape(const char* text);

// Drops every `quote` except those that a decoded escape gives. Null for null.
char* gen_c_unescape_strip(const char* text, char quote, bool decode);
char* gen_c_unescape(const char* text);
