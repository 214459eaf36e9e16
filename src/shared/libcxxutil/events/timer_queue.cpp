#include "libcxxutil/events/timer_queue.h"

#include <algorithm>

#include "libcxxutil/events/ut_time.h"

void TimerQueue::add(TimerListener* listener, int32_t intervalMs, int32_t now) {
  arm({++_lastId, listener, intervalMs}, now);
}

bool TimerQueue::remove(const TimerListener* listener) {
  return std::erase_if(_timers, [&](const Timer& timer) { return timer.listener == listener; }) > 0;
}

int32_t TimerQueue::interval(const TimerListener* listener) const {
  const auto timer = std::ranges::find(_timers, listener, &Timer::listener);
  return timer == _timers.end() ? kNoTimer : timer->intervalMs;
}

int32_t TimerQueue::msUntilNext(int32_t now, bool duringWait) const {
  const auto timer = next(duringWait);
  return timer == _timers.end() ? kNoTimer : std::max(0, ticksBetween(now, timer->dueTick));
}

void TimerQueue::fireDue(int32_t now, bool duringWait) {
  const Timers due = popDue(now, duringWait);
  for (const Timer& timer : due) arm(timer, now);
  for (const Timer& timer : due) {
    if (std::ranges::find(_timers, timer.id, &Timer::id) != _timers.end()) timer.listener->timerExpired(now);
  }
}

void TimerQueue::arm(Timer timer, int32_t now) {
  timer.dueTick = tickAfter(now, timer.intervalMs);
  const auto isLater = [&](const Timer& other) {
    return ticksBetween(now, other.dueTick) > timer.intervalMs;
  };
  _timers.insert(std::ranges::find_if(_timers, isLater), timer);
}

TimerQueue::Timers::const_iterator TimerQueue::next(bool duringWait) const {
  return std::ranges::find_if(
      _timers, [&](const Timer& timer) { return !duringWait || timer.listener->firesDuringWaits(); });
}

TimerQueue::Timers TimerQueue::popDue(int32_t now, bool duringWait) {
  Timers due;
  while (msUntilNext(now, duringWait) == 0) {
    const auto timer = next(duringWait);
    due.push_back(*timer);
    _timers.erase(timer);
  }
  return due;
}
