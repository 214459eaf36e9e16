// Finds things in a loaded Windows module.
#pragma once

#include <windows.h>

#include <cstddef>

template <typename T>
T* inImage(HMODULE module, size_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(module) + offset);
}

inline const IMAGE_NT_HEADERS* imageHeaders(HMODULE module) {
  return inImage<IMAGE_NT_HEADERS>(module, inImage<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
}

template <typename T>
const T* imageDirectory(HMODULE module, int index) {
  return inImage<T>(module, imageHeaders(module)->OptionalHeader.DataDirectory[index].VirtualAddress);
}
