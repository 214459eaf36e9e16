#include "system/platform/run_program.h"

#include <process.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/exit.h"
#include "system/platform/system_function.h"
#include "system/streams/scoped_handles.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/search.h"

namespace {

std::string quoted(std::string_view text) {
  std::string result = "\"";
  size_t backslashes = 0;
  for (const char c : text) {
    if (c == '"') result.append(backslashes + 1, '\\');
    backslashes = c == '\\' ? backslashes + 1 : 0;
    result += c;
  }
  return result.append(backslashes, '\\') + '"';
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
  return isNullOrEmpty(text) ? gen_strdup(text) : newText(quoted(text));
}

int gen_execvp_quoted(const char* program, const char* const* argv) {
  if (!program || !argv) return -1;
  // An empty argument needs its quotes too, or the program would not see it.
  std::vector<std::string> arguments;
  for (; *argv; ++argv) arguments.push_back(quoted(*argv));

  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  _execvp(program, pointers.data());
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
