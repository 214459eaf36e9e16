#include "system/platform/script_command.h"

#include <windows.h>

#include "core/messages.h"
#include "core/os.h"
#include "system/platform/argument_quoting.h"
#include "system/platform/environment.h"
#include "system/platform/process_limits.h"
#include "system/platform/system_path.h"
#include "system/platform/windows_version.h"
#include "text/compare.h"
#include "text/inspect.h"
#include "text/path_components.h"
#include "text/path_extension.h"
#include "text/search.h"
#include "text/tokens.h"

namespace {

constexpr size_t kLongestInterpreterLine = 8191;

// What keeps the interpreter's line from carrying `text`, or null: a line break would end the line, and a
// broken character would take the byte after it.
const char* flawIn(std::string_view text) {
  if (holdsAnyOf(text, "\r\n")) return "a line break";
  if (!os_is_whole_ansi_text(text)) return os_broken_ansi_character();
  return nullptr;
}

// Reports what keeps a script's path from the interpreter's line.
bool holdsNoFlaw(std::string_view script) {
  const char* flaw = flawIn(script);
  if (flaw) {
    gen_error("The path of the script %s holds %s, which no interpreter can run", std::string(script).c_str(),
              flaw);
  }
  return !flaw;
}

std::string inQuotes(std::string_view text) { return '"' + std::string(text) + '"'; }

std::string systemInterpreter() {
  wchar_t dir[MAX_PATH];
  const UINT length = GetSystemDirectoryW(dir, MAX_PATH);
  const std::optional<std::string> exact =
      length > 0 && length < MAX_PATH ? exactName({dir, length}) : std::nullopt;
  return exact.value_or("C:\\windows\\system32") + "\\cmd.exe";
}

// The interpreter replaces variables in the whole line before it looks at quotes, but it does not look
// again at what it has put in. So it keeps the first '%' here, empties the substring "%cd:~,%", and no
// name can form around the '%' that is left. No byte of a two-byte character is a '%'.
void appendWithoutVariables(std::string* line, std::string_view text) {
  for (const char c : text) {
    if (c == '%') {
      line->append("%%cd:~,%");
    } else {
      line->push_back(c);
    }
  }
}

// In quotes the interpreter acts on no character but '%'. The program that the script hands the argument
// on to splits its line as programs do.
void appendScriptArgument(std::string* line, std::string_view argument) {
  constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789#$*+-./:?@\\_";
  if (!argument.empty() && !argument.ends_with('\\') &&
      argument.find_first_not_of(kPlain) == std::string_view::npos) {
    line->append(argument);
  } else {
    appendWithoutVariables(line, quotedArgument(argument, "\"\""));
  }
}

// Whether the path begins with a separator, `marks` and another separator, of `separators`.
bool startsWithPrefix(std::string_view path, std::string_view marks, std::string_view separators) {
  const auto isSeparator = [&](char c) { return separators.find(c) != std::string_view::npos; };
  return path.size() >= marks.size() + 2 && isSeparator(path[0]) && path.substr(1, marks.size()) == marks &&
         isSeparator(path[marks.size() + 1]);
}

// How a path names its file. The long form "\\?\" and the object form "\??\" name each part as it stands;
// the system reads "//?/", and the long form with any other '/', as it reads a plain path.
enum class PathForm { Plain, Literal, Normalised };

PathForm formOf(std::string_view path) {
  if (startsWithPrefix(path, "\\?", "\\") || startsWithPrefix(path, "??", "/\\")) return PathForm::Literal;
  const bool longForm = startsWithPrefix(path, "/?", "/\\") || startsWithPrefix(path, "\\?", "/\\");
  return longForm ? PathForm::Normalised : PathForm::Plain;
}

// The plain form of a path in one of those forms, "\\?\C:\x" is "C:\x" and "\\?\UNC\server\share\x" is
// "\\server\share\x"; others as they are.
std::string plainForm(std::string_view path) {
  constexpr size_t kPrefix = 4;
  constexpr std::string_view kShare = "UNC";
  if (formOf(path) == PathForm::Plain) return std::string(path);
  const std::string rest(path.substr(kPrefix));
  const bool share = rest.size() > kShare.size() && gen_strcaseprefix(rest.c_str(), "UNC") &&
                     (rest[kShare.size()] == '\\' || rest[kShare.size()] == '/');
  return share ? "\\" + rest.substr(kShare.size()) : rest;
}

// Where a script that is to run in `folder` is found: a name with a root as it stands, a relative one in that
// folder, and a bare one that the folder lacks along PATH, where the interpreter would look next.
std::string scriptInFolder(std::string_view script, std::string_view folder) {
  const std::string name(script);
  if (hasDrive(name.c_str()) || script.starts_with('\\') || script.starts_with('/')) return name;
  // A separator more does no harm, and the last byte of a two-byte character may be that of a backslash.
  const std::string joined = folder.empty() ? name : std::string(folder) + '\\' + name;
  if (!gen_path_is_leaf(name.c_str()) || isSystemFile(joined)) return joined;
  const std::string found = systemSearchPath(name.c_str(), nullptr, systemVariable("PATH"));
  return found.empty() ? joined : found;
}

// Where a script that is to run in this process's folder is found, as a program is.
std::string scriptHere(std::string_view script) {
  const std::string name(script);
  if (!gen_path_is_leaf(name.c_str()) || isSystemFile(name)) return name;
  const std::string found = systemSearchPath(name.c_str(), ".exe");
  return found.empty() ? name : found;
}

}  // namespace

bool scriptNameIsWhole(std::string_view script) { return holdsNoFlaw(script); }

std::optional<std::string> scriptPath(std::string_view script) {
  // The full path would come back with the system's stand-in for a broken character: another file's name.
  if (!holdsNoFlaw(script)) return std::nullopt;
  const std::string plain = plainForm(script);
  const std::string full = systemFullPath(plain.c_str());
  if (full.empty()) return std::nullopt;
  // A literal form names each part as it stands, where the plain one drops trailing dots and resolves "..".
  if (formOf(script) == PathForm::Literal && full != plain) {
    gen_error("The path of the script %s has no plain form, the only one that the interpreter opens",
              std::string(script).c_str());
    return std::nullopt;
  }
  // A device, such as "nul.cmd" in any folder, has a full path of its own, which names no script.
  if (!isScriptName(full)) {
    gen_error("The path of the script %s names the device %s, which no interpreter can run",
              std::string(script).c_str(), full.c_str());
    return std::nullopt;
  }
  if (!programNameFits(full)) return std::nullopt;
  return full;
}

std::optional<std::string> locateScript(std::string_view script, const char* folder) {
  if (!holdsNoFlaw(script) || (folder && !folderNameIsWhole(folder))) return std::nullopt;
  const std::string found = folder ? scriptInFolder(script, folder) : scriptHere(script);
  // A device is there too, in any folder; scriptPath tells it from a script.
  if (!isSystemFile(found)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  return scriptPath(found);
}

std::optional<std::string> locatedScriptWord(std::string_view script, const char* folder) {
  const std::optional<std::string> path = locateScript(script, folder);
  const char* const noArguments[] = {nullptr};
  if (!path || !percentsReachScript(*path, noArguments)) return std::nullopt;
  return scriptWord(*path);
}

std::optional<std::string> locatedLine(const char* commandLine) {
  const char* command = skipBlanks(commandLine);
  const size_t length = commandWordLength(command);
  if (length == 0) return commandLine;
  const bool quoted = *command == '"';
  const std::string_view word(command + quoted, length - (quoted ? 2 : 0));
  if (!isScriptName(word)) return commandLine;
  const std::optional<std::string> located = locatedScriptWord(word);
  return located ? std::optional(*located + (command + length)) : std::nullopt;
}

std::string scriptWord(std::string_view path) {
  std::string word = "\"";
  appendWithoutVariables(&word, path);
  word.push_back('"');
  return word;
}

bool isScriptName(std::string_view program) {
  const std::string name(program.substr(0, program.find_last_not_of(". \t") + 1));
  return gen_path_has_ext(name.c_str(), "bat") || gen_path_has_ext(name.c_str(), "cmd");
}

std::string comspecPath() {
  const std::string variable = nameInVariable("COMSPEC").value_or(std::string());
  const std::string_view value = variable;
  const bool quoted = value.size() >= 2 && value.starts_with('"') && value.ends_with('"');
  return std::string(quoted ? value.substr(1, value.size() - 2) : value);
}

// Wine's interpreter looks once more at what it puts in for a parameter, the script's own path among them,
// and reads a '%' there as the start of a variable or a parameter.
bool percentsReachScript(std::string_view script, const char* const* argv) {
  if (!runsUnderWine()) return true;
  if (holdsAnyOf(script, "%")) {
    gen_error("The path of the script %s holds a '%%', which the interpreter under Wine expands again",
              std::string(script).c_str());
    return false;
  }
  for (int position = 1; argv[0] && argv[position]; ++position) {
    if (!holdsAnyOf(argv[position], "%")) continue;
    gen_error("Argument %d of the script %s holds a '%%', which the interpreter under Wine expands again",
              position, std::string(script).c_str());
    return false;
  }
  return true;
}

// The interpreter runs the script itself, told to skip the commands that the registry has it run first, to
// know the substring above, and not to replace "!NAME!".
std::optional<ScriptCommand> scriptCommand(std::string_view script, const char* const* argv) {
  if (!holdsNoFlaw(script)) return std::nullopt;
  std::string command = scriptWord(script);
  for (int position = 1; argv[0] && argv[position]; ++position) {
    if (const char* flaw = flawIn(argv[position])) {
      gen_error("Argument %d of the script %s holds %s, which no script can receive", position,
                std::string(script).c_str(), flaw);
      return std::nullopt;
    }
    command.push_back(' ');
    appendScriptArgument(&command, argv[position]);
  }

  ScriptCommand result;
  result.interpreter = comspecPath();
  if (result.interpreter.empty()) result.interpreter = systemInterpreter();
  const std::string program =
      holdsAnyOf(result.interpreter, " \t") ? inQuotes(result.interpreter) : result.interpreter;
  result.commandLine = program + " /d /e:ON /v:OFF /c " + inQuotes(command);
  if (const size_t length = os_ansi_character_count(result.commandLine); length > kLongestInterpreterLine) {
    gen_error("The line that runs the script %s is %d characters long, more than the interpreter takes",
              std::string(script).c_str(), static_cast<int>(length));
    return std::nullopt;
  }
  return result;
}
