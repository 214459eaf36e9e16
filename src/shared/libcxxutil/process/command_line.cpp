#include "libcxxutil/process/command_line.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "core/memory.h"
#include "core/messages.h"
#include "core/os.h"
#include "libcxxutil/containers/dyn_string.h"
#include "system/files/file_mode.h"
#include "system/files/temp_name.h"
#include "system/files/text_file.h"
#include "system/platform/argument_quoting.h"
#include "system/platform/environment.h"
#include "system/platform/run_program.h"
#include "system/platform/script_command.h"
#include "system/platform/system_path.h"
#include "text/characters.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path_components.h"
#include "text/path_extension.h"
#include "text/quotes.h"
#include "text/search.h"
#include "text/tokens.h"

namespace {

constexpr size_t kLongestCommandLine = 31999;
constexpr char kBlanks[] = " \t";

bool quoteAmpersand = true;

UTString inQuotes(const UTString& text) { return "\"" + text + "\""; }

UTString withExtension(const UTString& program) {
  return program.isNull() || gen_path_ext(program.chars()) ? program : program + ".exe";
}

// A whole command line is the caller's own text: there only a ".bat" goes through COMSPEC.
bool isScript(const UTString& program) { return gen_path_has_ext(program.chars(), "bat"); }

UTString asProgram(const UTString& program) {
  return holdsAnyOf(program, kBlanks) ? inQuotes(program) : program;
}

UTString interpreterLine(const UTString& interpreter, const UTString& command) {
  return asProgram(interpreter) + " /c " + command;
}

// The interpreter drops the first and the last quote of a command that begins with one, so such a command
// gets a pair to lose.
UTString scriptLine(const char* interpreter, const UTString& command) {
  return interpreterLine(interpreter, command.view().starts_with('"') ? inQuotes(command) : command);
}

UTString commandInterpreter() {
  if (const std::string interpreter = comspecPath(); !interpreter.empty()) return interpreter.c_str();
  std::optional<std::string> root = nameInVariable("SYSTEMROOT");
  if (!root) root = nameInVariable("WINDIR");
  return root ? UTString(root->c_str()) + "\\system32\\cmd.exe" : "C:\\windows\\system32\\cmd.exe";
}

void appendArgument(UTString* line, const char* argument) {
  const bool needsQuotes =
      !*argument || holdsAnyOf(argument, " \t\"") || (quoteAmpersand && holdsAnyOf(argument, "&"));
  if (!needsQuotes) {
    line->append(argument);
  } else {
    line->append(*argument ? GenPtr<char>(gen_quote_arg(argument)).get() : "\"\"");
  }
}

// The program of a "cd" line, as it is to be found in the line's folder: one named by a relative path with a
// folder part, which the system would take from this process's folder, or a bare one that the line's folder
// holds. Null leaves the name to the system, which searches for a bare one.
UTString programInFolder(const UTString& program, const char* dir) {
  const char* name = program.chars();
  // A broken folder is refused, with its own error, when the child is to start there.
  if (hasDrive(name) || gen_is_dirsep(*name) || !os_is_whole_ansi_text(dir)) return {};
  const UTString joined = UTString(dir) + "\\" + program;
  return !gen_path_is_leaf(name) || isSystemFile(joined.view()) ? joined : UTString();
}

// With `locate`, a script that the first word names is found where the command is to run, in `dir` or this
// process's folder, and written in its place by its full path (see locatedScriptWord): the interpreter then
// runs the file that was checked, and looks for none by rules of its own.
std::optional<Invocation> commandInvocation(const char* command, const char* dir, bool locate) {
  command = skipBlanks(command);
  const int length = static_cast<int>(commandWordLength(command));
  if (length == 0) return std::nullopt;
  const bool quoted = *command == '"';
  const UTString program =
      withExtension(quoted ? UTString(command + 1, length - 2) : UTString(command, length));
  UTString word = quoted ? inQuotes(program) : program;
  if (locate && isScriptName(program)) {
    const std::optional<std::string> located = locatedScriptWord(program.view(), dir);
    if (!located) return std::nullopt;
    word = located->c_str();
  }

  Invocation invocation;
  invocation.named = program;
  invocation.dir = dir;
  // The line is handed on as written; only the file that it starts is the folder's.
  if (locate && dir && !isScriptName(program)) invocation.program = programInFolder(program, dir);
  invocation.commandLine = word + (command + length);
  if (const std::string interpreter = isScript(program) ? comspecPath() : ""; !interpreter.empty()) {
    invocation.commandLine = scriptLine(interpreter.c_str(), invocation.commandLine);
  }
  return invocation;
}

std::optional<Invocation> commandLineInvocation(const char* line, bool locate) {
  constexpr std::string_view kDirPrefix = "cd ";
  if (!line) return std::nullopt;
  line = skipBlanks(line);
  if (!viewOf(line).starts_with(kDirPrefix)) {
    return commandInvocation(GenPtr<char>(ut_single_to_double_quotes(line)).get(), nullptr, locate);
  }

  const char* dirStart = skipBlanks(line + kDirPrefix.size());
  const char* dirEnd = std::strchr(dirStart, ';');
  if (!dirEnd) return std::nullopt;
  const UTString dir(withoutTrailingBlanks({dirStart, dirEnd}));
  return commandInvocation(dirEnd + 1, GenPtr<char>(gen_unquote(dir.chars())).get(), locate);
}

}  // namespace

UTString programToStart(const char* program, const char* const* argv) {
  // A child reads its own name up to the next quote, and knows no escape for one. No file's name holds one.
  std::string bare = program ? program : argv[0];
  std::erase(bare, '"');
  return withExtension(bare.c_str());
}

std::optional<Invocation> invocationOfArguments(const char* program, const char* const* argv) {
  const UTString started = programToStart(program, argv);
  if (isScriptName(started)) {
    const std::optional<ScriptCommand> script = scriptCommand(started, argv);
    if (!script) return std::nullopt;
    Invocation invocation;
    invocation.program = script->interpreter.c_str();
    invocation.commandLine = script->commandLine.c_str();
    return invocation;
  }
  if (!argumentsArriveWhole(started, argv)) return std::nullopt;

  Invocation invocation;
  invocation.program = withExtension(program);
  invocation.commandLine = inQuotes(programToStart(nullptr, argv));
  while (*++argv) {
    invocation.commandLine.appendChar(' ');
    appendArgument(&invocation.commandLine, *argv);
  }
  return invocation;
}

std::optional<Invocation> invocationOfCommand(const char* command) {
  return commandInvocation(command, nullptr, /*locate=*/false);
}

std::optional<Invocation> invocationOfCommandLine(const char* line) {
  return commandLineInvocation(line, /*locate=*/false);
}

std::optional<Invocation> locatedCommand(const char* command, const char* dir) {
  return commandInvocation(command, dir, /*locate=*/true);
}

std::optional<Invocation> locatedCommandLine(const char* line) {
  return commandLineInvocation(line, /*locate=*/true);
}

bool ut_set_quote_ampersand(bool quote) { return std::exchange(quoteAmpersand, quote); }

char* ut_single_to_double_quotes(const char* text) {
  if (!text) return nullptr;
  DynString result;
  char openQuote = '\0';
  for (; *text; ++text) {
    char c = *text;
    // Both bytes of a two-byte character are copied at once: the second may be that of a backslash.
    if ((c == '\\' || os_is_ansi_lead_byte(c)) && text[1]) {
      result.appendChar(c);
      c = *++text;
    } else if (c == '"' && openQuote == '\'') {
      result.appendChar('\\');
    } else if (c == '"' || (c == '\'' && openQuote != '"')) {
      openQuote = openQuote ? '\0' : c;
      c = '"';
    }
    result.appendChar(c);
  }
  return result.release();
}

bool ut_command_line_too_long(const char* text) {
  return text && os_ansi_character_count(text) > kLongestCommandLine;
}

char* ut_cmd_exe_command(const char* command) {
  std::string text(viewOf(command));
  std::replace(text.data(), text.data() + commandWordLength(text.c_str()), '/', '\\');

  // The interpreter keeps these quotes when all that they hold is a program's name, and else drops them.
  return gen_strdup(interpreterLine(commandInterpreter(), inQuotes(text.c_str())).chars());
}

char* ut_write_cmd_script(const char* text, char** commandLine) {
  GenPtr<char> name(gen_tempname_near(nullptr, "cmd"));
  if (!name || gen_file_appendf(name.get(), "%s", orEmpty(text)) != 0) return nullptr;
  gen_chmod_add_exec(name.get());
  // With one of these characters in it, the interpreter would not take the whole text for a program's name.
  const bool needsOwnQuotes = holdsAnyOf(name.get(), "&()@^");
  *commandLine = ut_cmd_exe_command(needsOwnQuotes ? inQuotes(name.get()).chars() : name.get());
  return name.release();
}
