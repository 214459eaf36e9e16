#include "servicerouter_proxy/event_loop/loop_contributors.h"

namespace {

struct Registries {
  List<ExitCondition*> exitConditions;
  List<LoopAction*> loopActions;
  SleepTime* sleepTime = nullptr;
};

Registries& registries() { return processWide<Registries>(); }

}  // namespace

ExitCondition::ExitCondition(bool registerGlobally) {
  if (registerGlobally) registries().exitConditions.append(this);
}

LoopAction::LoopAction(bool registerGlobally) {
  if (registerGlobally) registries().loopActions.append(this);
}

LoopAction::~LoopAction() { registries().loopActions.removeValue(this); }

SleepTime::SleepTime(bool registerGlobally) {
  if (registerGlobally) registries().sleepTime = this;
}

SleepTime::~SleepTime() {
  if (registries().sleepTime == this) registries().sleepTime = nullptr;
}

const List<ExitCondition*>& registeredExitConditions() { return registries().exitConditions; }

const List<LoopAction*>& registeredLoopActions() { return registries().loopActions; }

SleepTime* registeredSleepTime() { return registries().sleepTime; }
