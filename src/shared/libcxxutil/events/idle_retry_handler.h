#pragma once

#include <cstdint>
#include <set>

#include "libcxxutil/events/idle_notifier.h"
#include "libcxxutil/events/retry_handler.h"

// The three passes of one step of somebody's wait, which lasts `waitMs` at most.
void runWaitPasses(IdleNotifier& notifier, int32_t waitMs);

// Waits by running the passes of each of its notifiers, or by sleeping when it has none.
class IdleNotifierRetryHandler : public RetryHandler {
 public:
  // `notifier` may be null, and `limit` is that of RetryHandler.
  IdleNotifierRetryHandler(int32_t waitMs, IdleNotifier* notifier);
  IdleNotifierRetryHandler(int32_t limit, int32_t waitMs, IdleNotifier* notifier);

  void setWaitMs(int32_t ms) { _waitMs = ms; }
  void addNotifier(IdleNotifier* notifier);
  bool removeNotifier(IdleNotifier* notifier);

  void waitStep() override;

 private:
  int32_t _waitMs;
  std::set<IdleNotifier*> _notifiers;
};
