#include "libcxxutil/events/system_waits.h"

#include <winsock2.h>

#include <algorithm>
#include <cstdio>

#include "core/format.h"
#include "core/os.h"
#include "core/scoped.h"

namespace {

struct SelectSet : gen_fdset {};

}  // namespace

WaitResult waitForInputOrHandles(std::span<void* const> handles, int32_t timeoutMs) {
  const auto count = static_cast<DWORD>(handles.size());
  const DWORD result = MsgWaitForMultipleObjectsEx(count, handles.data(), static_cast<DWORD>(timeoutMs),
                                                   QS_ALLINPUT, MWMO_ALERTABLE);
  if (result == WAIT_FAILED) gen_fprintf(stderr, "Wait failed: %s\n", os_error_text(GetLastError()).c_str());
  if (result == WAIT_FAILED || result == WAIT_TIMEOUT || result == WAIT_IO_COMPLETION) return {};
  if (result < count) return {WaitResult::Cause::Handle, result};
  return {WaitResult::Cause::Input};
}

void waitForCompletionRoutine() { MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, 0, MWMO_ALERTABLE); }

bool selectSockets(std::span<SocketWatch> watches, int32_t timeoutMs) {
  gen_fdset* set = &processWide<SelectSet>();
  gen_fdset_clear(set);
  for (const SocketWatch& watch : watches) {
    if (watch.wanted) gen_fdset_add(watch.socket, set, watch.wanted);
  }

  timeoutMs = std::max(timeoutMs, 0);
  const timeval timeout{timeoutMs / 1000, timeoutMs % 1000 * 1000};
  if (gen_fdset_select(set, &timeout) < 0) return WSAGetLastError() == WSAEINTR;

  for (SocketWatch& watch : watches) watch.ready = gen_fdset_is_ready(watch.socket, set, watch.wanted);
  return true;
}
