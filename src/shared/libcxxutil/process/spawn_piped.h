// Starting a detached child with pipes on its standard streams. `pid` is as for ut_create_process.
#pragma once

#include <memory>

#include "libcxxutil/containers/string_list.h"
#include "libcxxutil/process/pipe_stream.h"
#include "libcxxutil/process/process_handle.h"

struct SpawnOptions {
  const char* dir = nullptr;

  // Each one that is given receives the caller's end of a pipe to that stream.
  std::unique_ptr<UTPipeStream>* stdinPipe = nullptr;
  std::unique_ptr<UTPipeStream>* stdoutPipe = nullptr;
  std::unique_ptr<UTPipeStream>* stderrPipe = nullptr;

  bool mergeStderr = false;    // the child's errors go where its output goes, and get no pipe
  bool skipFirstChar = false;  // the first character of argv[0] is not part of the program's path

  // Two lists of one length: variables that go in front of the inherited ones. Nothing starts, after an
  // error, when the child could not be given one of them whole (see variableArrivesWhole).
  const StringList* envNames = nullptr;
  const StringList* envValues = nullptr;
};

// Starts the child as ut_spawnv does, which refuses, among others, a script's argument with a '%' under Wine.
bool ut_spawn_process(const char* const* argv, int count, ProcessHandle* pid, const SpawnOptions& options);

// The same for a null-terminated vector, and for the words of a command line.
bool ut_spawn_process_argv(const char* const* argv, ProcessHandle* pid, const SpawnOptions& options);
bool ut_spawn_split_command(const char* commandLine, ProcessHandle* pid, const SpawnOptions& options);
