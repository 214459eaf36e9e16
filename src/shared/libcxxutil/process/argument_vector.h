// Argument vectors: null-terminated arrays of texts, all from the hooks, with their count beside them.
#pragma once

#include <memory>

#include "libcxxutil/containers/string_list.h"
#include "text/string_array.h"

// Cuts `text` at runs of blanks and tabs; a leading one gives an empty first word. Quotes of either kind
// hold a word together and are dropped. A backslash and the next character stay as they are, unless
// `decodeEscapes` is set; without it, characters are those of the system's ANSI code page. `dashFirst` puts
// a '-' before the first word. `count` may be null.
char** ut_split_command_line(const char* text, int* count, bool dashFirst, bool decodeEscapes);

// The same with the escapes decoded; null when there is no word.
std::unique_ptr<StringList> ut_split_command_line_list(const char* text, bool dashFirst);

// A new vector with copies of the texts that countArguments(argv, count) counts.
char** ut_copy_argv(const char* const* argv, int count);

void ut_free_argv(char** argv);

struct FreeArgv {
  void operator()(char** argv) const { ut_free_argv(argv); }
};
using ArgvPtr = std::unique_ptr<char*, FreeArgv>;

// Replace the array by a longer one with copies at `index`. An index out of range changes nothing.
void ut_argv_insert(char*** argv, int* count, int index, const char* text);
void ut_argv_insert_all(char*** argv, int* count, int index, const char* const* texts);

// These close the gap in place and free nothing, so they also serve for a program's own arguments.
void ut_argv_remove(char*** argv, int* count, int index);
bool ut_argv_remove_value(char*** argv, int* count, const char* text);

// Removes `name` and the entry behind it, and returns a new copy of that entry; null without both.
char* ut_argv_take_option(char*** argv, int* count, const char* name);

// Replaces a text that is not null by one with a '-' in front.
void ut_dash_prefix(char** text);
