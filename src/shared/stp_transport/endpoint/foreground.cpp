#include "stp_transport/endpoint/foreground.h"

#include <windows.h>

#include <bit>

void os_release_foreground_window() { SetForegroundWindow(nullptr); }

bool os_allow_any_foreground_window() {
  static const auto allow = std::bit_cast<BOOL(WINAPI*)(DWORD)>(
      GetProcAddress(GetModuleHandleA("USER32"), "AllowSetForegroundWindow"));
  return !allow || allow(ASFW_ANY);
}
