#include "libcxxutil/events/alarm_handler.h"

#include "core/exit.h"
#include "libcxxutil/events/idle_notifier.h"

namespace {

IdleNotifier& requireNotifier() {
  IdleNotifier* notifier = IdleNotifier::getGlobal();
  if (!notifier) gen_message_exit(kFailureExitCode, "Unable to get IdleNotifier in AlarmHandler.\n");
  return *notifier;
}

}  // namespace

AlarmHandler::AlarmHandler(int32_t ms) { requireNotifier().addTimer(this, ms); }

AlarmHandler::~AlarmHandler() {
  if (!_fired) requireNotifier().removeTimer(this);
}

void AlarmHandler::restart() {
  if (_fired) return;
  IdleNotifier& notifier = requireNotifier();
  notifier.resetTimer(this, notifier.getTimerInterval(this));
}

void AlarmHandler::timerExpired(int32_t) {
  _fired = true;
  requireNotifier().removeTimer(this);
  alarm();
  delete this;
}
