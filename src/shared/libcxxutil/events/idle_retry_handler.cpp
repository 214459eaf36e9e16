#include "libcxxutil/events/idle_retry_handler.h"

#include "system/platform/clock.h"

void runWaitPasses(IdleNotifier& notifier, int32_t waitMs) {
  notifier.notifyIdle(/*duringWait=*/false);
  notifier.notifyTimers(/*duringWait=*/true);
  notifier.notifySocketActivity(waitMs, /*dispatch=*/true, /*duringWait=*/true);
}

IdleNotifierRetryHandler::IdleNotifierRetryHandler(int32_t waitMs, IdleNotifier* notifier) : _waitMs(waitMs) {
  addNotifier(notifier);
}

IdleNotifierRetryHandler::IdleNotifierRetryHandler(int32_t limit, int32_t waitMs, IdleNotifier* notifier)
    : RetryHandler(limit), _waitMs(waitMs) {
  addNotifier(notifier);
}

void IdleNotifierRetryHandler::addNotifier(IdleNotifier* notifier) {
  if (notifier) _notifiers.insert(notifier);
}

bool IdleNotifierRetryHandler::removeNotifier(IdleNotifier* notifier) {
  return _notifiers.erase(notifier) > 0;
}

void IdleNotifierRetryHandler::waitStep() {
  if (_notifiers.empty()) gen_sleep_ms(static_cast<uint32_t>(_waitMs));

  // A callback may change the set, so the next notifier is looked up afresh.
  for (auto next = _notifiers.begin(); next != _notifiers.end();) {
    IdleNotifier* notifier = *next;
    runWaitPasses(*notifier, _waitMs);
    next = _notifiers.upper_bound(notifier);
  }
}
