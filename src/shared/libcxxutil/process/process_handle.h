#pragma once

#include <cstdint>

// The system's handle of a child process, of which only 32 bits count.
using ProcessHandle = int;

constexpr ProcessHandle kNoProcess = -1;

// kNoProcess gives null, because to the system -1 means the calling process.
inline void* toSystemHandle(ProcessHandle process) {
  return process == kNoProcess ? nullptr : reinterpret_cast<void*>(static_cast<intptr_t>(process));
}

inline ProcessHandle toProcessHandle(void* handle) {
  return handle ? static_cast<ProcessHandle>(reinterpret_cast<intptr_t>(handle)) : kNoProcess;
}
