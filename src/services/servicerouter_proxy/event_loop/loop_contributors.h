// What any part of a service process can contribute to its event loop without knowing the loop. With
// `registerGlobally` a contributor reaches the loops through the process-wide registries below.
#pragma once

#include "core/scoped.h"
#include "libcxxutil/containers/list.h"

// Registration cannot be undone, so a registered condition must outlive every loop that is made after it.
class ExitCondition : Pinned {
 public:
  explicit ExitCondition(bool registerGlobally = false);
  virtual ~ExitCondition() = default;

  // The process ends when all conditions allow it, or when one demands it.
  virtual bool mayExit() = 0;
  virtual bool mustExit(int reason) = 0;
};

// Runs once in every pass.
class LoopAction : Pinned {
 public:
  explicit LoopAction(bool registerGlobally);
  virtual ~LoopAction();

  virtual void act() = 0;
};

// Says how long one pass may wait. The one that was registered last counts.
class SleepTime : Pinned {
 public:
  explicit SleepTime(bool registerGlobally);
  virtual ~SleepTime();

  virtual int sleepTimeMs() = 0;
};

// Runs when a loop is destroyed.
class ExitHandler {
 public:
  virtual ~ExitHandler() = default;

  virtual void onExit() = 0;
};

const List<ExitCondition*>& registeredExitConditions();
const List<LoopAction*>& registeredLoopActions();
SleepTime* registeredSleepTime();  // may be null
