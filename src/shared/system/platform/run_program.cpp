#include "system/platform/run_program.h"

#include <process.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/exit.h"
#include "core/os.h"
#include "system/platform/argument_quoting.h"
#include "system/platform/process_limits.h"
#include "system/platform/script_command.h"
#include "system/platform/system_function.h"
#include "system/platform/system_path.h"
#include "system/streams/scoped_handles.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/search.h"

namespace {

constexpr std::string_view kEscapedQuote = "\\\"";

// Where the last part of a path begins: behind the last of the separators.
size_t lastPartStart(std::wstring_view path, std::wstring_view separators = L"/\\:") {
  const size_t last = path.find_last_of(separators);
  return last == std::wstring_view::npos ? 0 : last + 1;
}

// The file at `path`, or for a name without extension the first of these that is there.
std::optional<std::wstring> programFileAt(const std::wstring& path) {
  if (path.find('.', lastPartStart(path)) != std::wstring::npos) {
    return isSystemFile(path) ? std::optional(path) : std::nullopt;
  }
  for (const wchar_t* extension : {L".com", L".exe", L".bat", L".cmd"}) {
    if (isSystemFile(path + extension)) return path + extension;
  }
  return std::nullopt;
}

// The file that the C run time's exec starts: the name as given, then, for a name without a folder or a
// drive, the name in each folder of PATH. The search is made in the system's characters, in which PATH and
// the folders hold their names.
std::optional<std::wstring> execProgramFile(std::wstring_view program) {
  if (std::optional<std::wstring> file = programFileAt(std::wstring(program))) return file;
  if (lastPartStart(program) > 0) return std::nullopt;
  const std::wstring path = systemVariable("PATH");
  std::wstring_view folders = path;
  while (!folders.empty()) {
    const size_t end = std::min(folders.find(';'), folders.size());
    std::wstring folder(folders.substr(0, end));
    folders.remove_prefix(std::min(end + 1, folders.size()));
    std::erase(folder, '"');
    if (folder.empty()) continue;
    if (lastPartStart(folder, L"/\\") < folder.size()) folder.push_back('\\');
    if (std::optional<std::wstring> file = programFileAt(folder + std::wstring(program))) return file;
  }
  return std::nullopt;
}

// Runs `file` in place of this process with the arguments as they are, in the system's characters.
void execWide(const std::string& file, const std::vector<std::string>& arguments) {
  std::vector<std::wstring> wide;
  for (const std::string& argument : arguments) wide.push_back(os_ansi_to_wide(argument));
  std::vector<const wchar_t*> pointers;
  for (const std::wstring& argument : wide) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  _wexecv(os_ansi_to_wide(file).c_str(), pointers.data());
}

}  // namespace

bool hasConsole() {
  char title[MAX_PATH];
  SetLastError(ERROR_SUCCESS);
  return GetConsoleTitleA(title, sizeof title) != 0 || GetLastError() != ERROR_INVALID_HANDLE;
}

int gen_spawn(const char* commandLine, const char* letters) {
  if (!commandLine) return -1;
  const bool quiet = holdsAnyOf(viewOf(letters), "q");
  const auto standardHandle = [=](DWORD which) { return quiet ? nullptr : GetStdHandle(which); };
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = standardHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = standardHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = standardHandle(STD_ERROR_HANDLE);

  const std::optional<std::string> line = locatedLine(commandLine);
  if (!line || !commandLineFits(nullptr, *line)) return -1;
  std::fflush(stdout);
  std::fflush(stderr);
  // Started in the system's characters, converted once: the ANSI call keeps a line's length in bytes only
  // modulo 65,536.
  std::wstring writableLine = os_ansi_to_wide(*line);
  PROCESS_INFORMATION child;
  if (!CreateProcessW(nullptr, writableLine.data(), nullptr, nullptr, TRUE,
                      hasConsole() ? 0 : DETACHED_PROCESS, nullptr, nullptr, &startup, &child)) {
    return -1;
  }
  const ScopedHandle process(child.hProcess);
  const ScopedHandle thread(child.hThread);

  DWORD exitCode = 0;
  if (WaitForSingleObject(process.get(), INFINITE) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(process.get(), &exitCode)) {
    return static_cast<int>(exitCode);
  }
  if (GetLastError() == ERROR_INVALID_HANDLE) errno = ECHILD;
  return -1;
}

char* gen_quote_arg(const char* text) {
  return isNullOrEmpty(text) ? gen_strdup(text) : newText(quotedArgument(text, kEscapedQuote));
}

int gen_execvp_quoted(const char* program, const char* const* argv) {
  if (!program || !argv) return -1;
  if (!(isScriptName(program) ? scriptNameIsWhole(program) : programNameIsWhole(program))) return -1;
  // The run time's exec would search again, by rules of its own, and hand a script to the interpreter with
  // the quoting meant for programs. So it gets the very file found here, and a script the interpreter's line.
  const std::optional<std::wstring> found = execProgramFile(os_ansi_to_wide(program));
  if (!found) {
    errno = ENOENT;
    return -1;
  }
  const std::optional<std::string> file = exactName(*found);
  if (!file) return -1;
  if (isScriptName(*file)) {
    const std::optional<std::string> path = scriptPath(*file);
    if (!path) return -1;
    const std::optional<ScriptCommand> script = scriptCommand(*path, argv);
    if (!script || !percentsReachScript(*path, argv) || !programNameFits(script->interpreter)) return -1;
    execWide(script->interpreter, {script->commandLine});
    return -1;
  }
  if (!argumentsArriveWhole(*file, argv) || !programNameFits(*file)) return -1;

  // An empty argument needs its quotes too, or the program would not see it. The run time joins the
  // arguments with blanks.
  std::vector<std::string> arguments;
  std::string commandLine;
  for (; *argv; ++argv) {
    arguments.push_back(quotedArgument(*argv, kEscapedQuote));
    commandLine.append(commandLine.empty() ? "" : " ").append(arguments.back());
  }
  if (!commandLineFits(file->c_str(), commandLine)) return -1;
  execWide(*file, arguments);
  return -1;
}

void gen_set_cpu_time_limit(int seconds) {
  constexpr int64_t kIntervalsPerSecond = 10'000'000;
  constexpr char kKernel[] = "KERNEL32";
  const auto create = systemFunction<decltype(CreateJobObjectA)>(kKernel, "CreateJobObjectA");
  const auto assign = systemFunction<decltype(AssignProcessToJobObject)>(kKernel, "AssignProcessToJobObject");
  const auto query =
      systemFunction<decltype(QueryInformationJobObject)>(kKernel, "QueryInformationJobObject");
  const auto set = systemFunction<decltype(SetInformationJobObject)>(kKernel, "SetInformationJobObject");
  if (!create || !assign || !query || !set) return;

  // The handle stays open, so that a later call finds the same job by its name.
  const std::string name = "QEL_SET_CPU_TIME_LIMIT_" + std::to_string(GetCurrentProcessId());
  const HANDLE job = create(nullptr, name.c_str());
  if (!job) gen_message_exit(kFailureExitCode, "could not create a job object");
  if (!assign(job, GetCurrentProcess())) {
    gen_message_exit(kFailureExitCode, "could not assign process to a job object");
  }

  JOBOBJECT_BASIC_LIMIT_INFORMATION limits{};
  if (!query(job, JobObjectBasicLimitInformation, &limits, sizeof limits, nullptr)) {
    gen_message_exit(kFailureExitCode, "could not query information of job object: %d", GetLastError());
  }
  limits.PerProcessUserTimeLimit.QuadPart = seconds * kIntervalsPerSecond;
  limits.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_TIME;
  if (!set(job, JobObjectBasicLimitInformation, &limits, sizeof limits)) {
    gen_message_exit(kFailureExitCode, "could not set information of job object: %d", GetLastError());
  }
}
