// Running a command line, as ut_spawn_command_line does, with its output in a file. Each runs the line as
// written, a script's '%' and operators included (see invocationOfCommand), and refuses a script that it
// names as locatedCommand does.
#pragma once

#include <cstdio>
#include <memory>

#include "libcxxutil/process/pipe_stream.h"
#include "libcxxutil/process/process_handle.h"

// Starts the child with a hidden console. `pipe`, unless null, receives a stream that writes to its input.
// With a `dir`, the line is passed on as written, and runs in that folder, where its script is looked for.
bool ut_spawn_to_file(const char* commandLine, ProcessHandle* pid, std::unique_ptr<UTPipeStream>* pipe,
                      bool toStdout, bool toStderr, FILE* file, bool unbuffered, const char* dir);

// The same, appending to the named file, or to our standard output when the name is null.
bool ut_run_to_file(const char* commandLine, ProcessHandle* pid, std::unique_ptr<UTPipeStream>* pipe,
                    bool toStdout, bool toStderr, const char* fileName, bool unbuffered, const char* dir);

// Appends the child's standard output likewise, waits for it, and returns its exit code or -1.
int ut_run_with_output_file(const char* commandLine, const char* fileName);
