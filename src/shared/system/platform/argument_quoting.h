// How an argument is written into a child's command line, and which other texts reach a child as they are.
// Characters are counted whole in the system's ANSI code page, in which it reads the line.
#pragma once

#include <string>
#include <string_view>

// `text` in quotes, which the child's C run time reads back as the one argument `text`. Inside them
// `quote` stands for each quote of the text: "\\\"" for every reader; "\"\"" for those built on the rule
// of 2008 and later, and the one form that the command interpreter passes on unharmed.
std::string quotedArgument(std::string_view text, std::string_view quote);

// Whether `program` reads each argument of the null-terminated `argv`, argv[0] included, back from such a
// line: none may hold a broken character of a code page whose characters may be longer than one byte (see
// os_is_whole_ansi_text), which no quoting keeps apart from the next byte. Reports the first that does by
// its position, and returns false.
bool argumentsArriveWhole(std::string_view program, const char* const* argv);

// Whether the system takes `program` for the file that it names: a broken character (see
// os_is_whole_ansi_text) would reach the system as its stand-in, the name of another file. Reports such a
// name, and returns false.
bool programNameIsWhole(std::string_view program);

// The same for `folder`, in which a child is to start or its program is looked for: a broken character would
// name another folder.
bool folderNameIsWhole(std::string_view folder);

// Whether a child can be given the variable `name` with `value`: the name must be one that a variable can
// have (see isVariableName), and neither may hold a broken character (see os_is_whole_ansi_text), which
// the child would receive as another. Reports such a variable by its name, and returns false.
bool variableArrivesWhole(std::string_view name, std::string_view value);
