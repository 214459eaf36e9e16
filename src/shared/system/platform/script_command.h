// Running a ".bat" or ".cmd" script with arguments that reach it as they are given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whether the system hands `program` to the command interpreter: its extension is "bat" or "cmd" in any
// case, once the trailing dots and blanks that the system ignores are dropped.
bool isScriptName(std::string_view program);

// COMSPEC without one pair of quotes around it; empty when it is not set.
std::string comspecPath();

struct ScriptCommand {
  std::string interpreter;  // COMSPEC, else cmd.exe of the system's directory
  std::string commandLine;
};

// The path by which the interpreter is to open `script`: its full path, in the plain form where it is named
// in the long one ("\\?\C:\x" is "C:\x", "\\?\UNC\server\share\x" is "\\server\share\x"), which the
// interpreter cannot open. As for a program, it must be shorter than MAX_PATH characters (see
// programNameFits). Nothing, after an error, when it is longer, when no plain path names that file, and when
// `script` holds what scriptCommand refuses in a script's path.
std::optional<std::string> scriptPath(std::string_view script);

// The interpreter's line that runs `script` and hands it argv[1], argv[2], ... of the null-terminated
// `argv` unchanged; argv[0], which may end `argv`, is not passed on. A quote inside an argument is written
// as two, which only programs built on the C run time's rule of 2008 and later read back as one. Nothing,
// after an error that names the script, when its path or an argument holds a line break, which would end
// the interpreter's line, or a broken character (see os_is_whole_ansi_text), and when the line is longer
// than the 8191 characters that the interpreter takes, counted as the system counts them.
std::optional<ScriptCommand> scriptCommand(std::string_view script, const char* const* argv);

// The line above hands a '%' on as it is, but Wine's interpreter expands a parameter's value once more
// inside the script. So under Wine this is false, after an error, when the script's path or one of the
// arguments that it gets holds a '%'; elsewhere true.
bool percentsReachScript(std::string_view script, const char* const* argv);
