#include "libcxxutil/process/child_wait.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <span>

#include "core/event_log.h"
#include "core/messages.h"
#include "libcxxutil/containers/ut_string.h"
#include "system/platform/system_function.h"

namespace {

constexpr char kChannel[] = "ut_waitpid";

const char* flagText(bool flag) { return flag ? "true" : "false"; }

void warnOfTimeout(ProcessHandle handle, const char* name, int timeoutMs, bool kill) {
  UTString warning;
  warning.format("%s: %s (handle=%d) took more than %d msecs to shut down%s\n", ut_program_name(), name,
                 handle, timeoutMs, kill ? ", terminating process" : "");
  std::fputs(warning.chars(), stderr);
  pelmar_log_message(kChannel, warning.chars());
}

}  // namespace

bool ut_wait_for_child(ProcessHandle handle, const char* name, int timeoutMs, bool warnIfNoExit,
                       bool killIfNoExit, ChildKillCallback onKill) {
  pelmar_log_printf(kChannel,
                    "ut_wait_for_child: pid=%d,name='%s', timeout=%d, warn_if_no_exit=%s, kill_if_no_exit=%s",
                    handle, name, timeoutMs, flagText(warnIfNoExit), flagText(killIfNoExit));
  const DWORD result = WaitForSingleObject(toSystemHandle(handle), timeoutMs);
  return ut_check_wait_result(handle, name, result, timeoutMs, warnIfNoExit, killIfNoExit, onKill);
}

void ut_wait_for_children(int count, AwaitedChild* children, int timeoutMs, bool warnIfNoExit,
                          bool killIfNoExit) {
  pelmar_log_printf(kChannel,
                    "ut_wait_for_children: num_children=%d,timeout=%d,warn_if_no_exit=%s,kill_if_no_exit=%s",
                    count, timeoutMs, flagText(warnIfNoExit), flagText(killIfNoExit));
  for (auto& [handle, name, exited] : std::span(children, std::max(count, 0))) {
    pelmar_log_printf(kChannel, "ut_wait_for_children: WaitForSingleObject(%d,%d)", handle, timeoutMs);
    const DWORD result = WaitForSingleObject(toSystemHandle(handle), timeoutMs);
    pelmar_log_printf(kChannel, "ut_wait_for_children: WaitForSingleObject(%d,%d) returns %d", handle,
                      timeoutMs, result);
    if (ut_check_wait_result(handle, name, result, timeoutMs, warnIfNoExit, killIfNoExit, nullptr)) {
      exited = true;
    }
  }
}

bool ut_check_wait_result(ProcessHandle handle, const char* name, uint32_t result, int timeoutMs, bool warn,
                          bool kill, ChildKillCallback onKill) {
  if (result == WAIT_OBJECT_0) {
    pelmar_log_printf(kChannel, "%s (handle=%d) exited", name, handle);
    return true;
  }
  if (result != WAIT_TIMEOUT) {
    pelmar_log_printf(kChannel, "%s (handle=%d) wait returned %d", name, handle, result);
    return true;
  }
  if (warn) warnOfTimeout(handle, name, timeoutMs, kill);
  if (!kill) return false;
  if (onKill) onKill(handle, name);
  pelmar_log_printf(kChannel, "TerminateProcess(%d)", handle);
  ut_terminate_process(handle);
  return true;
}

ProcessHandle ut_wait_for_spawned(int* exitCode, bool waitAll, int ms, const ProcessHandle* handles,
                                  int count) {
  if (count < 1 || count > MAXIMUM_WAIT_OBJECTS) return kNoProcess;
  HANDLE processes[MAXIMUM_WAIT_OBJECTS];
  std::transform(handles, handles + count, processes, toSystemHandle);
  const DWORD index = WaitForMultipleObjects(count, processes, waitAll, ms);
  if (index == WAIT_TIMEOUT) return 0;

  DWORD code = 0;
  if (index >= static_cast<DWORD>(count) || !GetExitCodeProcess(processes[index], &code)) return kNoProcess;
  if (exitCode) *exitCode = static_cast<int>(code);
  return handles[index];
}

int ut_get_process_id(ProcessHandle handle) {
  static auto* const getProcessId = systemFunction<DWORD WINAPI(HANDLE)>("kernel32.dll", "GetProcessId");
  return getProcessId ? static_cast<int>(getProcessId(toSystemHandle(handle))) : 0;
}

bool ut_terminate_process(ProcessHandle handle) {
  void* process = toSystemHandle(handle);
  return process && TerminateProcess(process, 0);
}

const char* ut_program_name() {
  const char* name = gen_getprogname();
  return name ? name : "QUARV";
}
