#include "servicerouter_proxy/event_loop/svc_event_loop.h"

#include "libcxxutil/events/idle_notifier.h"
#include "libcxxutil/events/ut_time.h"
#include "servicerouter_proxy/client/global_proxy.h"
#include "servicerouter_proxy/event_loop/disconnect_pacer.h"

namespace {

constexpr int kDefaultSleepMs = 1000;

}  // namespace

Svc_EventLoop::~Svc_EventLoop() {
  for (ExitHandler* handler : _exitHandlers) handler->onExit();
  for (const ExitHandlerFunction function : _exitHandlerFunctions) function(0);
}

bool Svc_EventLoop::run() {
  DisconnectPacer pacer;
  while (globalProxy() && globalProxy()->isUsable()) {
    runOnce();
    if (!shouldExit()) {
      pacer.reset();
    } else if (globalProxy() && pacer.isDue(ut_get_tick_count())) {
      globalProxy()->disconnect(nullptr);
      pacer.requested(ut_get_tick_count());
    }
  }
  return true;
}

bool Svc_EventLoop::shouldExit() {
  bool demanded = false;
  bool allowed = true;
  _exitConditions.forEachRemaining([&](ExitCondition* condition) {
    demanded = demanded || condition->mustExit(0);
    if (!demanded) allowed &= condition->mayExit();
  });
  if (demanded) return true;
  _exitFunctions.forEachRemaining([&](ExitFunction function) { allowed = allowed && function(); });
  return allowed;
}

void Svc_EventLoop::runOnce() {
  const auto act = [](LoopAction* action) { action->act(); };
  _loopActions.forEachRemaining(act);
  _loopFunctions.forEachRemaining([](LoopFunction function) { function(); });
  registeredLoopActions().forEachRemaining(act);

  IdleNotifier* notifier = IdleNotifier::getGlobal();
  if (!notifier) return;
  notifier->notifyIdle(/*duringWait=*/false);
  notifier->notifyTimers(/*duringWait=*/false);
  notifier->notifySocketActivity(getSleepTime(), /*dispatch=*/true, /*duringWait=*/true);
}

int Svc_EventLoop::getSleepTime() {
  if (_sleepTime) return _sleepTime->sleepTimeMs();
  if (_sleepTimeFunction) return _sleepTimeFunction();
  return registeredSleepTime() ? registeredSleepTime()->sleepTimeMs() : kDefaultSleepMs;
}

bool Svc_EventLoop::setSleepTime(SleepTime* sleepTime) {
  _sleepTime = sleepTime;
  return true;
}

bool Svc_EventLoop::setSleepTimeFunction(SleepTimeFunction function) {
  _sleepTimeFunction = function;
  return true;
}
