#include "system/platform/script_command.h"

#include <windows.h>

#include "core/messages.h"
#include "system/platform/argument_quoting.h"
#include "system/platform/environment.h"
#include "text/inspect.h"
#include "text/path_extension.h"
#include "text/search.h"

namespace {

constexpr std::string_view kLineBreaks = "\r\n";

std::string inQuotes(std::string_view text) { return '"' + std::string(text) + '"'; }

std::string systemInterpreter() {
  char dir[MAX_PATH];
  const UINT length = GetSystemDirectoryA(dir, sizeof dir);
  return (length > 0 && length < sizeof dir ? std::string(dir, length) : "C:\\windows\\system32") +
         "\\cmd.exe";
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

}  // namespace

bool isScriptName(std::string_view program) {
  const std::string name(program.substr(0, program.find_last_not_of(". \t") + 1));
  return gen_path_has_ext(name.c_str(), "bat") || gen_path_has_ext(name.c_str(), "cmd");
}

std::string comspecPath() {
  const std::string_view value = viewOf(gen_getenv_opt("COMSPEC"));
  const bool quoted = value.size() >= 2 && value.starts_with('"') && value.ends_with('"');
  return std::string(quoted ? value.substr(1, value.size() - 2) : value);
}

// The interpreter runs the script itself, told to skip the commands that the registry has it run first, to
// know the substring above, and not to replace "!NAME!".
std::optional<ScriptCommand> scriptCommand(std::string_view script, const char* const* argv) {
  if (holdsAnyOf(script, kLineBreaks)) {
    gen_error("The path of the script %s holds a line break, which no interpreter can run",
              std::string(script).c_str());
    return std::nullopt;
  }
  std::string command = "\"";
  appendWithoutVariables(&command, script);
  command.push_back('"');
  for (int position = 1; argv[0] && argv[position]; ++position) {
    if (holdsAnyOf(argv[position], kLineBreaks)) {
      gen_error("Argument %d of the script %s holds a line break, which no script can receive", position,
                std::string(script).c_str());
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
  return result;
}
