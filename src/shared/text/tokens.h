// Cutting a text into tokens, one at a time.
#pragma once

#include <cstddef>
#include <string_view>

// Takes what stands before the first of the `separators` off the front of `rest`, and that separator too.
std::string_view takeField(std::string_view& rest, std::string_view separators);

// Skips delimiters, ends the token by writing a NUL over the next one, and returns it; null when no token
// is left. `next` receives the text to pass next time, which is null at the end. A null text leaves it alone.
char* gen_strtok_r(char* text, const char* delimiters, char** next);

// The same without skipping, so that a token may be empty. An empty text counts as null, and without any
// delimiters there is no token.
char* gen_strsep(char* text, const char* delimiters, char** next);

// Cuts a command line at its first space outside double quotes. `word` receives a new text without up to
// two pairs of enclosing quotes; `rest` points behind the space, or is null when there is none.
void gen_split_first_word(const char* text, char** word, const char** rest);

// The length of the first word of a command, up to a blank or a tab, or with its quotes when it begins with
// one; 0 when they are not closed.
size_t commandWordLength(const char* command);
