#pragma once

#include <cstdint>

#include "core/scoped.h"
#include "libcxxutil/events/listeners.h"

// A timer of the global notifier that fires once, never during a wait, and then deletes itself: make it
// with `new`. Deleting it earlier cancels it. Without a global notifier the process ends.
class AlarmHandler : public TimerListener, Pinned {
 public:
  explicit AlarmHandler(int32_t ms);
  ~AlarmHandler() override;

  // Counts the time from now again.
  void restart();

  void timerExpired(int32_t now) override;
  bool firesDuringWaits() const override { return false; }

  virtual void alarm() = 0;

 private:
  bool _fired = false;
};
