// The command lines that children are started with. A `char*` result is a new text for the caller.
#pragma once

#include <optional>

#include "libcxxutil/containers/ut_string.h"

// What the system is asked to start.
struct Invocation {
  UTString program;  // null: the first word of the line
  UTString commandLine;
  UTString dir;    // null: the current one
  UTString named;  // of a whole line: the program that its first word names, without quotes
};

// What invocationOfArguments starts: `program`, else argv[0], without quotes, and with ".exe" when it has
// no extension.
UTString programToStart(const char* program, const char* const* argv);

// A line that the child's C run time reads back as the null-terminated `argv`. A program without extension
// gets ".exe". A ".bat" or ".cmd" script runs in the command interpreter, which receives its arguments as
// given (see scriptCommand). When the child could not read an argument back (see argumentsArriveWhole and
// scriptCommand), an error is reported and the result is empty.
std::optional<Invocation> invocationOfArguments(const char* program, const char* const* argv);

// The same for a command whose first word is the program; the rest stays as written. Nothing when there is
// no such word. A ".bat" goes to the command interpreter with the whole line, which reads its '%' and its
// operators as the caller may mean them, and under Wine expands a '%' once more inside the script. So no
// check here can tell the caller's '%' from one that text from outside brought in: such text belongs in
// an argument vector (invocationOfArguments, ut_spawnv, UTCommand), which hands each argument on whole.
std::optional<Invocation> invocationOfCommand(const char* command);

// The line is "cd <dir> ; <command>", or a command in which single quotes count as double ones. The command
// runs as written (see invocationOfCommand).
std::optional<Invocation> invocationOfCommandLine(const char* line);

// The same, as they start where they are to run, in `dir` or in the folder of the "cd" form, or else in this
// process's folder. A script that the first word names is found there (see locateScript) and written in its
// place by its full path, so that the interpreter runs the file that was checked; nothing when it is refused,
// as it is when it is missing, names a device or has no plain form. A program that the line names by a
// relative path with a folder part, or by a bare name that the folder of the "cd" form holds, is that
// folder's, and started as the line's program.
std::optional<Invocation> locatedCommand(const char* command, const char* dir);
std::optional<Invocation> locatedCommandLine(const char* line);

// Whether arguments with a '&' are quoted, as they are at first. Returns the old setting.
bool ut_set_quote_ampersand(bool quote);

// Turns runs in single quotes into runs in double quotes.
char* ut_single_to_double_quotes(const char* text);

bool ut_command_line_too_long(const char* text);

// The line that has the command interpreter run `command` as written, with its '%' and its operators (see
// invocationOfCommand).
char* ut_cmd_exe_command(const char* command);

// Writes `text` into a new temporary script and returns its name, and the line that runs it. Null on failure.
char* ut_write_cmd_script(const char* text, char** commandLine);
