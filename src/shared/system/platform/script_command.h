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

// Whether `script` may name the file that the interpreter is to run. Reports a path with what scriptCommand
// refuses in it, and returns false: a broken character would reach the system as its stand-in, the name of
// another file.
bool scriptNameIsWhole(std::string_view script);

// The path by which the interpreter is to open `script`: its full path, in the plain form, the only one that
// the interpreter opens. A name in the long form "\\?\C:\x" or the object form "\??\C:\x" is taken as "C:\x",
// and "\\?\UNC\server\share\x" as "\\server\share\x", once its plain path is found to name the same file; the
// system reads "//?/C:/x" as "C:\x". One length rule holds for every form: the plain full path, as the
// interpreter gets it, must be shorter than MAX_PATH characters, as a program's name must (see
// programNameFits), so a name in the long form may be as many characters longer as its prefix has. Nothing,
// after an error, when that path is longer, when no plain path names that file, when it names a device
// ("nul.cmd", "com1.bat"), when the system gives it with a character that the code page lacks (see
// exactName), and when `script` is not whole (see scriptNameIsWhole).
std::optional<std::string> scriptPath(std::string_view script);

// The path by which the interpreter is to run the script that a vector or a line names (see scriptPath),
// found as the system finds a program. Without `folder` a relative name is taken from this process's folder,
// and a bare one from there and then along the system's search path. With `folder`, the one in which the
// script is to run, a relative name is taken from that folder (itself taken from this process's when it is
// relative), and a bare one from there and then along PATH, where the interpreter would look for it. Nothing,
// with ERROR_FILE_NOT_FOUND as the last error, when no file is there, and after an error when the name, the
// folder or the path found is refused (see scriptNameIsWhole, folderNameIsWhole and scriptPath).
std::optional<std::string> locateScript(std::string_view script, const char* folder = nullptr);

// The first word of a line that runs the script that `script` names, where the line is to run (see
// locateScript): its path, written as scriptWord writes it, so that the interpreter runs the file that was
// checked. Nothing when the script is refused, and under Wine when its path holds a '%' (see
// percentsReachScript).
std::optional<std::string> locatedScriptWord(std::string_view script, const char* folder = nullptr);

// `commandLine` as the system is to start it, taking the program from its first word: as it stands, or with
// the script that that word names written in its place (see locatedScriptWord); nothing when that is refused.
std::optional<std::string> locatedLine(const char* commandLine);

// The path of a script as the first word of the interpreter's line: in quotes, with each '%' kept from the
// interpreter's variables.
std::string scriptWord(std::string_view path);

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
