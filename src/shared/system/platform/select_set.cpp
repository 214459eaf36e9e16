#include "system/platform/select_set.h"

#include <winsock2.h>

#include <algorithm>
#include <span>

#include "core/exit.h"
#include "core/os.h"

namespace {

constexpr gen_fdset_flag kFlags[] = {kSelectRead, kSelectWrite, kSelectError};
constexpr size_t kFirstCapacity = 64;

static_assert(offsetof(fd_set, fd_array) == sizeof(uintptr_t) && sizeof(SOCKET) == sizeof(uintptr_t));

// The first slot holds Winsock's 32-bit count in its low half, and nothing in the other.
std::span<uintptr_t> socketsOf(const gen_fdset::Array& array) {
  return array.slots ? std::span(&array.slots[1], array.slots[0]) : std::span<uintptr_t>();
}

fd_set* asWinsockSet(const gen_fdset::Array& array) {
  return socketsOf(array).empty() ? nullptr : reinterpret_cast<fd_set*>(array.slots.get());
}

void append(gen_fdset::Array& array, SocketHandle socket) {
  const size_t count = socketsOf(array).size();
  if (count == array.capacity) {
    array.capacity = std::max(2 * array.capacity, kFirstCapacity);
    void* grown = gen_realloc_array(array.slots.release(), array.capacity + 1, sizeof(uintptr_t));
    if (!grown) gen_message_exit(kFailureExitCode, "could not allocate memory!");
    array.slots.reset(static_cast<uintptr_t*>(grown));
  }
  array.slots[0] = count + 1;
  array.slots[count + 1] = socket;
}

uint32_t toMilliseconds(const timeval* timeout) {
  if (!timeout) return INFINITE;
  const int64_t milliseconds = int64_t{timeout->tv_sec} * 1000 + timeout->tv_usec / 1000;
  return static_cast<uint32_t>(std::clamp<int64_t>(milliseconds, 0, INFINITE - 1));
}

}  // namespace

void gen_fdset_clear(gen_fdset* set) {
  set->nfds = 0;
  for (gen_fdset::Array& array : set->arrays) {
    if (array.slots) array.slots[0] = 0;
  }
  set->ready.clear();
}

void gen_fdset_add(SocketHandle socket, gen_fdset* set, uint32_t flags) {
  set->nfds = std::max(set->nfds, static_cast<int>(socket + 1));
  for (size_t i = 0; i < std::size(kFlags); ++i) {
    if (flags & kFlags[i]) append(set->arrays[i], socket);
  }
}

int gen_fdset_select(gen_fdset* set, const timeval* timeout) {
  set->ready.clear();
  if (set->nfds <= 0) {
    os_sleep_ms(toMilliseconds(timeout));
    return 0;
  }
  const auto& [read, write, error] = set->arrays;
  const int result = select(set->nfds, asWinsockSet(read), asWinsockSet(write), asWinsockSet(error),
                            const_cast<timeval*>(timeout));
  if (result <= 0) return result;

  for (size_t i = 0; i < std::size(kFlags); ++i) {
    for (const SocketHandle socket : socketsOf(set->arrays[i])) set->ready[socket] |= kFlags[i];
  }
  return result;
}

uint32_t gen_fdset_is_ready(SocketHandle socket, const gen_fdset* set, uint32_t flags) {
  const auto found = set->ready.find(socket);
  return found == set->ready.end() ? 0 : found->second & flags;
}

uint32_t gen_select_read(uint32_t milliseconds, int count, const SocketHandle* sockets) {
  gen_fdset set;
  for (int i = 0, taken = 0; i < count && taken < FD_SETSIZE; ++i) {
    if (sockets[i] == kNoSocket) continue;
    gen_fdset_add(sockets[i], &set, kSelectRead);
    ++taken;
  }
  const timeval timeout{static_cast<int32_t>(milliseconds / 1000),
                        static_cast<int32_t>(milliseconds % 1000 * 1000)};
  const uint32_t start = os_tick_count();
  if (gen_fdset_select(&set, &timeout) == 0) return milliseconds;
  return std::min(std::max(os_tick_count() - start, 1u), milliseconds);
}
