#include "libcxxutil/process/spawn.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/os.h"
#include "system/files/file_type.h"
#include "system/platform/argument_quoting.h"
#include "system/platform/process_limits.h"
#include "system/platform/script_command.h"
#include "system/platform/system_path.h"
#include "system/streams/scoped_handles.h"
#include "text/inspect.h"
#include "text/path_components.h"

namespace {

bool hideConsole = false;
constinit SpawnedProcess lastSpawned;

UTString locateProgram(const char* program) {
  if (!gen_path_is_leaf(program) || gen_executable_exists(program) == 1) return program;
  const std::string found = systemSearchPath(program, ".exe");
  return found.empty() ? program : found.c_str();
}

void redirect(STARTUPINFOW* startup, const StandardHandles& handles) {
  if (!handles.input && !handles.output && !handles.error) return;
  const auto orInvalid = [](HANDLE handle) { return handle ? handle : INVALID_HANDLE_VALUE; };
  startup->dwFlags |= STARTF_USESTDHANDLES;
  startup->hStdInput = orInvalid(handles.input);
  startup->hStdOutput = orInvalid(handles.output);
  startup->hStdError = orInvalid(handles.error);
}

// A block of "name=value" entries, each ended by a NUL and the block by one more, in the system's characters;
// nothing, after the error, when the child could not be given one of them whole (see variableArrivesWhole).
std::optional<std::wstring> wideEnvironment(const char* block) {
  std::wstring wide;
  for (const char* entry = block; *entry; entry += std::strlen(entry) + 1) {
    const std::string_view variable = entry;
    const size_t equals = variable.find('=', 1);
    const std::string_view value = equals == std::string_view::npos ? "" : variable.substr(equals + 1);
    if (!variableArrivesWhole(variable.substr(0, equals), value)) return std::nullopt;
    wide.append(os_ansi_to_wide(entry)).push_back(L'\0');
  }
  wide.push_back(L'\0');
  return wide;
}

// The start itself, in the system's characters, which the checks have converted: the ANSI call would convert
// once more, and keep a line's length in bytes only modulo 65,536.
bool createProcess(const char* program, const char* commandLine, const char* dir, ProcessHandle* pid,
                   const StandardHandles& handles, uint32_t creationFlags, const std::wstring* environment) {
  if (!program && !commandLine) return false;
  if (program && !programNameIsWhole(program)) return false;
  if (dir && !folderNameIsWhole(dir)) return false;
  if ((program && !programNameFits(program)) || !commandLineFits(program, viewOf(commandLine))) return false;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_FORCEOFFFEEDBACK;
  if (hideConsole && (creationFlags & DETACHED_PROCESS)) {
    creationFlags = (creationFlags & ~DETACHED_PROCESS) | CREATE_NEW_CONSOLE;
    startup.dwFlags |= STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
  }
  redirect(&startup, handles);

  // What the search along PATH finds may be longer than the name.
  const UTString located = program ? locateProgram(program) : UTString();
  if (program && !programNameFits(located.view())) return false;
  const std::wstring wideProgram = os_ansi_to_wide(located.view());
  std::wstring line = os_ansi_to_wide(viewOf(commandLine));
  const std::wstring wideDir = os_ansi_to_wide(viewOf(dir));
  if (environment) creationFlags |= CREATE_UNICODE_ENVIRONMENT;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(program ? wideProgram.c_str() : nullptr, commandLine ? line.data() : nullptr, nullptr,
                      nullptr, TRUE, creationFlags,
                      environment ? const_cast<wchar_t*>(environment->c_str()) : nullptr,
                      dir ? wideDir.c_str() : nullptr, &startup, &child)) {
    return false;
  }
  const ScopedHandle thread(child.hThread);
  ScopedHandle process(child.hProcess);
  lastSpawned = {toProcessHandle(process.get()), child.dwProcessId, child.dwThreadId};
  if (pid) *pid = toProcessHandle(process.release());
  return true;
}

}  // namespace

bool ut_create_process(const char* program, const char* commandLine, const char* dir, ProcessHandle* pid,
                       const StandardHandles& handles, uint32_t creationFlags, const char* environment) {
  const std::optional<std::wstring> block = environment ? wideEnvironment(environment) : std::nullopt;
  if (environment && !block) return false;
  // Without a program the system takes it from the line, and may hand a script to the interpreter.
  const std::optional<std::string> line =
      program || !commandLine ? std::optional<std::string>(viewOf(commandLine)) : locatedLine(commandLine);
  if (!line) return false;
  return createProcess(program, commandLine ? line->c_str() : nullptr, dir, pid, handles, creationFlags,
                       block ? &*block : nullptr);
}

bool spawnInvocation(const Invocation& invocation, ProcessHandle* pid, const StandardHandles& handles,
                     uint32_t creationFlags, const std::wstring* environment) {
  return createProcess(invocation.program.charsOrNull(), invocation.commandLine.chars(),
                       invocation.dir.charsOrNull(), pid, handles, creationFlags, environment);
}

bool spawnArguments(const char* program, const char* const* argv, const char* dir, ProcessHandle* pid,
                    const StandardHandles& handles, uint32_t creationFlags, const std::wstring* environment) {
  if (!argv || !argv[0]) return false;
  // The interpreter would look for a script from the child's folder, and along PATH only after it has run
  // the line. So a script is found here as a program is, and handed over by its full path.
  std::optional<std::string> script;
  if (const UTString named = programToStart(program, argv); isScriptName(named)) {
    script = locateScript(named.view());
    if (!script || !percentsReachScript(*script, argv)) return false;
    program = script->c_str();
  }
  std::optional<Invocation> invocation = invocationOfArguments(program, argv);
  if (!invocation) return false;
  invocation->dir = dir;
  return spawnInvocation(*invocation, pid, handles, creationFlags, environment);
}

bool ut_spawnv(const char* program, const char* const* argv, const char* dir, ProcessHandle* pid,
               const StandardHandles& handles, uint32_t creationFlags, const char* environment) {
  const std::optional<std::wstring> block = environment ? wideEnvironment(environment) : std::nullopt;
  if (environment && !block) return false;
  return spawnArguments(program, argv, dir, pid, handles, creationFlags, block ? &*block : nullptr);
}

bool ut_spawnv(const char* program, const char* const* argv, ProcessHandle* pid,
               const StandardHandles& handles, uint32_t creationFlags) {
  return ut_spawnv(program, argv, nullptr, pid, handles, creationFlags, nullptr);
}

bool ut_spawnv(const char* program, ProcessHandle* pid, const StandardHandles& handles,
               uint32_t creationFlags) {
  const char* const argv[] = {program, nullptr};
  return ut_spawnv(program, argv, pid, handles, creationFlags);
}

bool ut_spawn_command_line(const char* commandLine, ProcessHandle* pid, const StandardHandles& handles,
                           uint32_t creationFlags) {
  const std::optional<Invocation> invocation = locatedCommandLine(commandLine);
  return invocation && spawnInvocation(*invocation, pid, handles, creationFlags);
}

bool ut_set_hide_console(bool hide) { return std::exchange(hideConsole, hide); }

bool ut_get_hide_console() { return hideConsole; }

SpawnedProcess ut_last_spawned() { return lastSpawned; }
