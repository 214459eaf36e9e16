#include "system/platform/process.h"

#include <windows.h>

#include "system/streams/scoped_handles.h"

int gen_getpid() { return static_cast<int>(GetCurrentProcessId()); }

bool gen_process_alive(int pid) {
  const ScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(pid)));
  DWORD exitCode = 0;
  return process && GetExitCodeProcess(process.get(), &exitCode) && exitCode == STILL_ACTIVE;
}

bool gen_set_priority(int low) {
  return SetPriorityClass(GetCurrentProcess(), low > 0 ? IDLE_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
}
