// Starting child processes. On success `pid` receives the child's handle, which the caller closes; when
// `pid` is null it is closed at once. Nothing here prints, but the refusal of what the child could not
// receive whole or the system could not take: see invocationOfArguments and process_limits.h.
#pragma once

#include <cstdint>
#include <string>

#include "libcxxutil/process/command_line.h"
#include "libcxxutil/process/process_handle.h"

// Inheritable handles for the child. When all are null it gets the system's defaults.
struct StandardHandles {
  void* input = nullptr;
  void* output = nullptr;
  void* error = nullptr;
};

// A bare `program` is looked for along the system's search path; null takes it from the line. A null `dir`
// or `environment` block is inherited. `creationFlags` are the system's. The child is started with the
// system's characters, converted from these once: so a line of up to 32766 of them arrives whole, however
// many bytes it has. Nothing starts, after an error, when `program` or `dir` holds a broken character (see
// programNameIsWhole and folderNameIsWhole), when the child could not be given a variable of the block
// whole (see variableArrivesWhole), or when a limit is passed (see process_limits.h). Without `program`, a
// script that the line's first word names is checked and started as locatedLine says.
bool ut_create_process(const char* program, const char* commandLine, const char* dir, ProcessHandle* pid,
                       const StandardHandles& handles, uint32_t creationFlags, const char* environment);
// The same for an invocation, with an environment block in the system's characters, each "name=value"
// ended by a NUL and the block by one more.
bool spawnInvocation(const Invocation& invocation, ProcessHandle* pid, const StandardHandles& handles,
                     uint32_t creationFlags, const std::wstring* environment = nullptr);

// The child receives the null-terminated `argv`, each argument as it is but argv[0]: that one loses any quote
// in it, gets ".exe" when it has no extension, and is written in quotes (see invocationOfArguments). Without
// an argv[0] nothing is started. `program`, when given, names the file to start in place of argv[0], and
// like it must hold no broken character (see programNameIsWhole), nor may `dir` (see folderNameIsWhole).
// The variables of `environment` are checked as ut_create_process checks them. A script is found from this
// process's folder, as a program is, and is not there when the file is missing. The interpreter gets its
// full path in the plain form, which like a program's name must be shorter than MAX_PATH characters (see
// scriptPath). Under Wine no argument of a script may hold a '%'. A script hands on a quote of an argument
// as two inside quotes: programs built on the C run time's rule of 2008 and later read that as one quote,
// those of the older rule as a quote that also ends the quoted part, and no form that passes through the
// interpreter serves both.
bool ut_spawnv(const char* program, const char* const* argv, const char* dir, ProcessHandle* pid,
               const StandardHandles& handles, uint32_t creationFlags, const char* environment);
bool ut_spawnv(const char* program, const char* const* argv, ProcessHandle* pid,
               const StandardHandles& handles, uint32_t creationFlags);
bool ut_spawnv(const char* program, ProcessHandle* pid, const StandardHandles& handles,
               uint32_t creationFlags);
// ut_spawnv with an environment block as spawnInvocation takes it.
bool spawnArguments(const char* program, const char* const* argv, const char* dir, ProcessHandle* pid,
                    const StandardHandles& handles, uint32_t creationFlags, const std::wstring* environment);

// Takes the lines that invocationOfCommandLine does, and runs them as written (see invocationOfCommand), but
// for a script that a line names: that is found where the line runs, and refused when it cannot run (see
// locatedCommandLine).
bool ut_spawn_command_line(const char* commandLine, ProcessHandle* pid, const StandardHandles& handles,
                           uint32_t creationFlags);

// While set, a child that is to start detached gets a hidden console instead. Returns the old setting.
bool ut_set_hide_console(bool hide);
bool ut_get_hide_console();

struct SpawnedProcess {
  ProcessHandle handle = kNoProcess;
  uint32_t processId = 0;
  uint32_t threadId = 0;
};

// The child that was started last. Its handle may have been closed since.
SpawnedProcess ut_last_spawned();
