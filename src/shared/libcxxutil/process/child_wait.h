// Waiting for children and ending them. No handle is closed here, and a time of -1 ms has no limit.
#pragma once

#include <cstdint>

#include "libcxxutil/process/process_handle.h"

// Called just before a child that did not exit in time is terminated.
using ChildKillCallback = void (*)(ProcessHandle handle, const char* name);

// False only when the child is still running and has been left so. The warning goes to the standard error
// stream. `name` may be null.
bool ut_wait_for_child(ProcessHandle handle, const char* name, int timeoutMs, bool warnIfNoExit,
                       bool killIfNoExit, ChildKillCallback onKill = nullptr);

struct AwaitedChild {
  ProcessHandle handle = kNoProcess;
  const char* name = nullptr;
  bool exited = false;
};

// The same for one child after the other, each with the whole time-out.
void ut_wait_for_children(int count, AwaitedChild* children, int timeoutMs, bool warnIfNoExit,
                          bool killIfNoExit);

// What those two do with the `result` of the system's wait.
bool ut_check_wait_result(ProcessHandle handle, const char* name, uint32_t result, int timeoutMs, bool warn,
                          bool kill, ChildKillCallback onKill);

// Returns the handle of a child that has ended and stores its exit code; 0 on time-out, -1 on failure.
ProcessHandle ut_wait_for_spawned(int* exitCode, bool waitAll, int ms, const ProcessHandle* handles,
                                  int count);

// 0 when it is not known.
int ut_get_process_id(ProcessHandle handle);

// The child's exit code will be 0.
bool ut_terminate_process(ProcessHandle handle);

// The registered program name, or a default.
const char* ut_program_name();
