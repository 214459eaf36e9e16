#pragma once

#include <windows.h>

#include <cstdint>

inline bool isInherited(uintptr_t handle) {
  DWORD flags = 0;
  GetHandleInformation(reinterpret_cast<HANDLE>(handle), &flags);
  return flags & HANDLE_FLAG_INHERIT;
}

// The number of this process's handles. Each value is tried, because Wine does not tell the number.
inline int openHandles() {
  int count = 0;
  DWORD flags = 0;
  for (uintptr_t value = 4; value < 4096; value += 4) {
    count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags);
  }
  return count;
}
