// Waiting on any number of sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "core/memory.h"
#include "system/platform/socket_layer.h"

struct timeval;

enum gen_fdset_flag : uint32_t {
  kSelectRead = 1,
  kSelectWrite = 2,
  kSelectError = 4,
};

// Serves one waiting loop: clear, add, select, ask, and again. Only the functions below look inside.
struct gen_fdset {
  // Winsock's fd_set without its limit: a slot for the count, then the sockets.
  struct Array {
    GenPtr<uintptr_t[]> slots;
    size_t capacity = 0;
  };

  int nfds = 0;
  Array arrays[3];                                   // one for each flag
  std::unordered_map<SocketHandle, uint32_t> ready;  // the flags that the last select found
};

void gen_fdset_clear(gen_fdset* set);
void gen_fdset_add(SocketHandle socket, gen_fdset* set, uint32_t flags);

// Returns the result of select. A set to which nothing was added sleeps and gives 0. A null `timeout`
// waits without end.
int gen_fdset_select(gen_fdset* set, const timeval* timeout);

// Those of `flags` that the last select found the socket ready for.
uint32_t gen_fdset_is_ready(SocketHandle socket, const gen_fdset* set, uint32_t flags);

// Waits until one of the first 64 valid sockets is readable. Returns the time that took, at least 1 and at
// most `milliseconds`.
uint32_t gen_select_read(uint32_t milliseconds, int count, const SocketHandle* sockets);
