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
#include "system/platform/environment.h"
#include "system/platform/process_limits.h"
#include "system/platform/script_command.h"
#include "system/platform/system_function.h"
#include "system/streams/scoped_handles.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/search.h"

namespace {

constexpr std::string_view kEscapedQuote = "\\\"";

bool isFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Where the last part of a path begins: behind the last of the separators, counted in whole characters.
size_t lastPartStart(std::string_view path, std::string_view separators = "/\\:") {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); i += os_ansi_character_length(path.substr(i))) {
    if (separators.find(path[i]) != std::string_view::npos) start = i + 1;
  }
  return start;
}

// The file at `path`, or for a name without extension the first of these that is there.
std::optional<std::string> programFileAt(const std::string& path) {
  if (path.find('.', lastPartStart(path)) != std::string::npos) {
    return isFile(path) ? std::optional(path) : std::nullopt;
  }
  for (const char* extension : {".com", ".exe", ".bat", ".cmd"}) {
    if (isFile(path + extension)) return path + extension;
  }
  return std::nullopt;
}

// The file that the C run time's exec starts: the name as given, then, for a name without a folder or a
// drive, the name in each folder of PATH.
std::optional<std::string> execProgramFile(std::string_view program) {
  if (std::optional<std::string> file = programFileAt(std::string(program))) return file;
  if (lastPartStart(program) > 0) return std::nullopt;
  std::string_view folders = viewOf(gen_getenv_opt("PATH"));
  while (!folders.empty()) {
    const size_t end = std::min(folders.find(';'), folders.size());
    std::string folder(folders.substr(0, end));
    folders.remove_prefix(std::min(end + 1, folders.size()));
    std::erase(folder, '"');
    if (folder.empty()) continue;
    if (lastPartStart(folder, "/\\") < folder.size()) folder.push_back('\\');
    if (std::optional<std::string> file = programFileAt(folder + std::string(program))) return file;
  }
  return std::nullopt;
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
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = standardHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = standardHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = standardHandle(STD_ERROR_HANDLE);

  if (!commandLineFits(nullptr, commandLine)) return -1;
  std::fflush(stdout);
  std::fflush(stderr);
  std::string writableLine = commandLine;
  PROCESS_INFORMATION child;
  if (!CreateProcessA(nullptr, writableLine.data(), nullptr, nullptr, TRUE,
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
  // The run time's exec would search again, by rules of its own, and hand a script to the interpreter with
  // the quoting meant for programs. So it gets the very file found here, and a script the interpreter's line.
  const std::optional<std::string> file = execProgramFile(program);
  if (!file) {
    errno = ENOENT;
    return -1;
  }
  if (isScriptName(*file)) {
    const std::optional<std::string> path = scriptPath(*file);
    if (!path) return -1;
    const std::optional<ScriptCommand> script = scriptCommand(*path, argv);
    if (!script || !percentsReachScript(*path, argv) || !programNameFits(script->interpreter)) return -1;
    const char* const line[] = {script->commandLine.c_str(), nullptr};
    _execv(script->interpreter.c_str(), line);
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

  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  _execv(file->c_str(), pointers.data());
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
