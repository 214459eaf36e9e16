// Running a command for its output, and starting the debugger.
#pragma once

#include "libcxxutil/containers/ut_string.h"

// Runs the command to its end; false when it cannot be started. Every result may be null. An output is
// captured when its text is asked for, which is then a new one for the caller, or null when it is empty.
// The line is split into words, which the child receives as a UTCommand hands on its arguments, refusals
// included: no word reaches the interpreter as an operator, and under Wine a script gets no '%'.
bool ut_run_command(const char* commandLine, char** stdoutText, char** stderrText, int* stdoutLength,
                    int* stderrLength, int* exitStatus);

// The same with one result: the errors, followed by the output.
bool ut_run_capture(UTString* result, const char* commandLine, bool wantStdout, bool wantStderr,
                    bool* stderrHadText, int* exitStatus);

// Starts the debugger on the process with the id `pid`. A null `path` stands for the installed IDE, and null
// `arguments` for its usual ones. On our own process this takes some seconds, to let the debugger attach.
bool ut_launch_debugger(int pid, const char* path, const char* arguments);
bool ut_launch_debugger_on_self(const char* path, const char* arguments);
