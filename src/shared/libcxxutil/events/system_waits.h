// The places where the thread sleeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "system/platform/select_set.h"

struct WaitResult {
  enum class Cause { None, Input, Handle };

  Cause cause = Cause::None;
  size_t handleIndex = 0;
};

// Waits until a handle is signalled, window input arrives or a completion routine has run; without a limit
// for -1. A failure is reported on the standard error stream.
WaitResult waitForInputOrHandles(std::span<void* const> handles, int32_t timeoutMs);

// Waits without a limit until a completion routine has run.
void waitForCompletionRoutine();

struct SocketWatch {
  SocketHandle socket;
  uint32_t wanted = 0;  // of gen_fdset_flag
  uint32_t ready = 0;
};

// Waits until one of any number of sockets is ready, and notes what each is ready for. False when the wait
// failed; an interrupted one only finds nothing.
bool selectSockets(std::span<SocketWatch> watches, int32_t timeoutMs);
