#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "libcxxutil/events/listeners.h"

constexpr int32_t kNoTimer = -1;

// Periodic timers in the order of their due ticks; equal ones in the order in which they were queued.
// With `duringWait`, only the timers whose listener fires during waits count.
class TimerQueue {
 public:
  void add(TimerListener* listener, int32_t intervalMs, int32_t now);

  // Removes every timer of `listener`, and returns whether there was one.
  bool remove(const TimerListener* listener);

  // These give kNoTimer when there is no such timer.
  int32_t interval(const TimerListener* listener) const;
  int32_t msUntilNext(int32_t now, bool duringWait) const;

  // Re-arms the due timers, counted from `now`, and then calls each that no earlier callback has removed.
  void fireDue(int32_t now, bool duringWait);

  size_t size() const { return _timers.size(); }

 private:
  struct Timer {
    uint64_t id;
    TimerListener* listener;
    int32_t intervalMs;
    int32_t dueTick = 0;
  };
  using Timers = std::vector<Timer>;

  void arm(Timer timer, int32_t now);
  Timers::const_iterator next(bool duringWait) const;
  Timers popDue(int32_t now, bool duringWait);

  Timers _timers;
  uint64_t _lastId = 0;
};
