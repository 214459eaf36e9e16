// The notifier's three passes, and the dispatch of what they find.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/assertions.h"
#include "libcxxutil/events/idle_notifier.h"
#include "libcxxutil/events/log_stats.h"
#include "libcxxutil/events/socket_window.h"
#include "libcxxutil/events/system_waits.h"
#include "libcxxutil/events/ut_time.h"
#include "system/switches/gen_switch.h"

// On: sockets are served even while the object or completion listeners always have something to do.
DEFINE_GSWITCH(FixSocketActivityStarvation, true);

// Off: a signal of the last waited handle is taken for window input.
DEFINE_GSWITCH(FixNotifySocketActivityObjectSignal, true);

namespace {

constexpr char kIdlePass[] = "void IdleNotifier::notifyIdle(bool)";
constexpr char kTimerPass[] = "void IdleNotifier::notifyTimers(bool)";
constexpr char kSocketPass[] = "void IdleNotifier::notifySocketActivity(signed int, bool, bool)";

template <const char* name>
LogScope tracePass() {
  struct PassStats : LogStats {
    PassStats() : LogStats(name, std::string("Stats__") + name, /*windowMs=*/25, /*everyN=*/100) {}
  };
  return LogScope(name, processWide<PassStats>().shouldLog());
}

// The marks of a socket entry: the kinds of readiness that wait to be dispatched, and one more.
constexpr uint8_t kAnyReadiness = kSelectRead | kSelectWrite | kSelectError;
constexpr uint8_t kAsyncSelected = 0x80;

using SocketEntry = SocketListenerTable::Entry;

uint8_t wantedBy(const SocketListener& listener) {
  uint8_t wanted = 0;
  if (listener.wantsWrite()) wanted |= kSelectWrite;
  if (listener.wantsExcept()) wanted |= kSelectError;
  if (listener.wantsRead()) wanted |= kSelectRead;
  return wanted;
}

// Hands each entry that wants something of a socket to `watch`, and marks those without a socket as ready.
// Returns whether there is work that needs no activity on a socket.
template <typename Watch>
bool surveySockets(SocketListenerTable& sockets, Watch watch) {
  bool hasWork = false;
  for (SocketEntry& entry : sockets.walk()) {
    const uint8_t wanted = wantedBy(*entry.listener);
    if (wanted && entry.listener->isSocket()) {
      watch(entry, wanted);
    } else if (wanted) {
      entry.marks |= wanted;
      hasWork = true;
    }
    hasWork |= entry.listener->hasPendingWork();
  }
  return hasWork;
}

// A callback that removes the listener empties the entry, which skips the rest.
bool dispatchEntry(SocketEntry& entry) {
  bool ran = false;
  const auto call = [&](void (SocketListener::*callback)()) {
    (entry.listener->*callback)();
    ran = true;
  };
  if (entry.take(kSelectRead)) call(&SocketListener::onReadable);
  if (entry.take(kSelectError)) call(&SocketListener::onExcept);
  if (entry.take(kSelectWrite)) call(&SocketListener::onWritable);
  if (entry.listener && entry.listener->hasPendingWork()) call(&SocketListener::doPendingWork);
  if (entry.listener && entry.listener->isClosed()) call(&SocketListener::onClosed);
  return ran;
}

}  // namespace

void IdleNotifier::notifyIdle(bool duringWait) {
  const LogScope scope = tracePass<kIdlePass>();

  // The snapshot of the usual few idlers needs no allocation.
  constexpr size_t kFewIdlers = 15;
  std::array<Idler*, kFewIdlers> few{};
  std::vector<Idler*> many(_idlers.size() > few.size() ? _idlers.size() : 0);
  const std::span snapshot(many.empty() ? few.data() : many.data(), _idlers.size());
  std::ranges::copy(_idlers, snapshot.begin());

  for (Idler* idler : snapshot) {
    if (_idlers.contains(idler) && (!duringWait || idler->runsDuringWaits())) idler->onIdle(this);
  }
}

void IdleNotifier::notifyTimers(bool duringWait) {
  const LogScope scope = tracePass<kTimerPass>();
  _timers.fireDue(ut_get_tick_count(), duringWait);
}

void IdleNotifier::notifySocketActivity(int32_t timeoutMs, bool dispatch, bool duringWait) {
  const LogScope scope = tracePass<kSocketPass>();
  const bool dispatchObjectsSeparately = gen_switch_value(&FixSocketActivityStarvation);

  if (dispatch && dispatchSocketActivity()) return;
  const bool busy = dispatch ? dispatchObjectsSeparately && dispatchObjectActivity() : hasPendingSocketWork();
  if (busy) timeoutMs = 0;

  const int32_t nextTimerMs = msUntilNextTimer(duringWait);
  if (nextTimerMs != kNoTimer) timeoutMs = std::min(timeoutMs, nextTimerMs);
  if (!dispatch && timeoutMs <= 0 && !_forcePoll) return;

  const bool signalled = waitForActivity(timeoutMs);
  const bool socketsReady = markReadySockets();
  if (!dispatch) return;
  if (signalled || socketsReady) dispatchSocketActivity();
  if (signalled && dispatchObjectsSeparately) dispatchObjectActivity();
}

void IdleNotifier::makeSocketWindow() {
  _sockwin = createSocketWindow();
  GEN_ASSERT_AS(_sockwin, "_sockwin != NULL");
  GEN_ASSERT_AS(!_created_sockwin, "_created_sockwin == (HWND)0xffffffff");
  _created_sockwin = _sockwin;
}

// Returns whether an object listener was marked.
bool IdleNotifier::waitForActivity(int32_t timeoutMs) {
  if (!_sockwin) makeSocketWindow();

  std::vector<SocketHandle> toRestore;
  const bool hasWork = surveySockets(_sockets, [&](const SocketEntry& entry, uint8_t wanted) {
    const SocketHandle socket = entry.listener->getSocket();
    if (entry.listener->restoreBlocking()) toRestore.push_back(socket);
    wakeWindowOnActivity(socket, _sockwin, wanted);
  });
  const WaitResult::Cause cause = waitForObjects(hasWork ? 0 : timeoutMs);
  for (const SocketHandle socket : toRestore) restoreBlockingMode(socket, _sockwin);

  if (cause == WaitResult::Cause::Input && _messageDrain) _messageDrain(_sockwin);
  dispatchDdeMessages(_sockwin);
  // A window's procedure may change the set.
  for (void* window : std::set(_timerWindows)) {
    if (_timerWindows.contains(window)) dispatchTimerMessages(window);
  }
  return cause == WaitResult::Cause::Handle;
}

WaitResult::Cause IdleNotifier::waitForObjects(int32_t timeoutMs) {
  const auto objects = _objects.walk();
  std::vector<ObjectListenerTable::Entry*> entries;
  std::vector<void*> handles;
  for (auto& entry : objects) {
    if (!entry.listener->isActive()) continue;
    entries.push_back(&entry);
    handles.push_back(entry.listener->getHandle());
  }

  const WaitResult result = waitForInputOrHandles(handles, timeoutMs);
  if (result.cause != WaitResult::Cause::Handle) return result.cause;
  if (!gen_switch_value(&FixNotifySocketActivityObjectSignal) && result.handleIndex == handles.size() - 1) {
    return WaitResult::Cause::Input;
  }
  entries[result.handleIndex]->marks |= kPending;
  return WaitResult::Cause::Handle;
}

// Returns whether a socket listener has something to do.
bool IdleNotifier::markReadySockets() {
  const auto keepEntries = _sockets.walk();
  std::vector<SocketEntry*> entries;
  std::vector<SocketWatch> watches;
  bool found = surveySockets(_sockets, [&](SocketEntry& entry, uint8_t wanted) {
    entries.push_back(&entry);
    watches.push_back({entry.listener->getSocket(), wanted});
  });
  if (watches.empty() || !selectSockets(watches, 0)) return found;

  for (size_t i = 0; i < watches.size(); ++i) {
    entries[i]->marks |= watches[i].ready;
    found |= watches[i].ready != 0;
  }
  return found;
}

bool IdleNotifier::dispatchSocketActivity() {
  bool ran = false;
  for (SocketEntry& entry : _sockets.walk()) ran |= dispatchEntry(entry);
  if (!gen_switch_value(&FixSocketActivityStarvation)) ran |= dispatchObjectActivity();
  return ran;
}

bool IdleNotifier::dispatchObjectActivity() {
  bool ran = false;
  for (auto& entry : _objects.walk()) {
    if (!entry.take(kPending)) continue;
    entry.listener->onSignalled();
    ran = true;
  }
  for (auto& entry : _completions.walk()) {
    if (!(entry.marks & kPending) || !entry.listener->readyForDispatch()) continue;
    entry.take(kPending);
    entry.listener->onCompletion();
    ran = true;
  }
  return ran;
}

bool IdleNotifier::hasPendingSocketWork() {
  for (const SocketEntry& entry : _sockets.walk()) {
    if (entry.marks & kAnyReadiness || entry.listener->hasPendingWork() || entry.listener->isClosed()) {
      return true;
    }
  }
  return false;
}

void IdleNotifier::selectOntoWindow(void* window) {
  _sockwin = window;
  for (SocketEntry& entry : _sockets.walk()) {
    if (!entry.listener->isSocket() || entry.marks & kAsyncSelected) continue;
    entry.marks |= kAsyncSelected;
    const uint32_t wanted = wantedBy(*entry.listener) & ~kSelectError;
    if (wanted) reportActivityToWindow(entry.listener->getSocket(), window, wanted);
  }
}
