// The notifier's life and its registrations.
#include "libcxxutil/events/idle_notifier.h"

#include "core/assertions.h"
#include "libcxxutil/events/socket_window.h"
#include "libcxxutil/events/ut_time.h"

namespace {

IdleNotifier* globalNotifier = nullptr;
bool globalWasDestroyed = false;

}  // namespace

IdleNotifier::IdleNotifier(bool global) : _messageDrain(drainSocketMessages) {
  GEN_ASSERT_AS(!global || !globalNotifier, "!global || globalNotifier == 0");
  if (global) globalNotifier = this;
}

IdleNotifier::~IdleNotifier() {
  if (this == globalNotifier) globalWasDestroyed = true;
  if (_created_sockwin) destroySocketWindow(_created_sockwin);
}

IdleNotifier* IdleNotifier::getGlobal() {
  if (globalWasDestroyed) return nullptr;
  return globalNotifier ? globalNotifier : new IdleNotifier(/*global=*/true);
}

void IdleNotifier::addIdler(Idler* idler) { _idlers.insert(idler); }

void IdleNotifier::removeIdler(Idler* idler) { _idlers.erase(idler); }

void IdleNotifier::addSocketListener(SocketListener* listener) {
  // The gap of a listener that was there already is filled only after this, so it may keep its place.
  const auto walk = _sockets.walk();
  _sockets.remove(listener);
  _sockets.add(listener);
}

void IdleNotifier::removeSocketListener(SocketListener* listener) { _sockets.remove(listener); }

void IdleNotifier::addTimer(TimerListener* listener, int32_t ms) {
  _timers.add(listener, ms, ut_get_tick_count());
  listener->setNotifier(this);
}

bool IdleNotifier::removeTimer(TimerListener* listener) { return _timers.remove(listener); }

bool IdleNotifier::resetTimer(TimerListener* listener, int32_t ms) {
  if (!removeTimer(listener)) return false;
  addTimer(listener, ms);
  return true;
}

int32_t IdleNotifier::getTimerInterval(const TimerListener* listener) const {
  return _timers.interval(listener);
}

int32_t IdleNotifier::msUntilNextTimer(bool duringWait) const {
  return _timers.msUntilNext(ut_get_tick_count(), duringWait);
}

void IdleNotifier::addObjectListener(ObjectListener* listener) { _objects.add(listener); }

bool IdleNotifier::removeObjectListener(ObjectListener* listener) { return _objects.remove(listener); }

void IdleNotifier::addCompletionListener(CompletionListener* listener) { _completions.add(listener); }

bool IdleNotifier::removeCompletionListener(CompletionListener* listener) {
  return _completions.remove(listener);
}

void IdleNotifier::addTimerWindow(void* window) { _timerWindows.insert(window); }

void IdleNotifier::removeTimerWindow(void* window) { _timerWindows.erase(window); }

int IdleNotifier::listenerCount() const {
  return static_cast<int>(_idlers.size() + _sockets.size() + _timers.size());
}
