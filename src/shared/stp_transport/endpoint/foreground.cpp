#include "stp_transport/endpoint/foreground.h"

#include <windows.h>

#include "system/platform/system_function.h"

void os_release_foreground_window() { SetForegroundWindow(nullptr); }

bool os_allow_any_foreground_window() {
  static auto* const allow = systemFunction<BOOL WINAPI(DWORD)>("USER32", "AllowSetForegroundWindow");
  return !allow || allow(ASFW_ANY);
}
