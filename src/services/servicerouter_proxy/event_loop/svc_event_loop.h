// The main loop of a service that runs as a process of its own.
#pragma once

#include "core/scoped.h"
#include "libcxxutil/containers/list.h"
#include "servicerouter_proxy/event_loop/loop_contributors.h"

class Svc_EventLoop : Pinned {
 public:
  using ExitFunction = bool (*)();  // like ExitCondition::mayExit
  using ExitHandlerFunction = void (*)(int);
  using LoopFunction = void (*)();
  using SleepTimeFunction = int (*)();

  // Takes over the exit conditions that have been registered so far.
  Svc_EventLoop() : _exitConditions(registeredExitConditions()) {}

  // Runs the exit handlers, and then their functions with 0.
  virtual ~Svc_EventLoop();

  // Runs passes until the process's router client has lost its router or is gone, and returns true. Whenever
  // the process should exit it asks the router for that.
  virtual bool run();

  virtual bool shouldExit();

  // The loop's actions, its functions, the registered actions, and then the process's IdleNotifier.
  virtual void runOnce();

  // The first there is of the loop's object, its function, the registered object, and one second.
  virtual int getSleepTime();

  // Objects stay the caller's. These return true, except for a removal that finds nothing. What is added
  // during a pass runs from the next one on, and what is removed runs no more.
  bool addExitCondition(ExitCondition* condition) { return _exitConditions.append(condition); }
  bool removeExitCondition(ExitCondition* condition) { return _exitConditions.removeFirst(condition); }
  bool addExitFunction(ExitFunction function) { return _exitFunctions.append(function); }
  bool removeExitFunction(ExitFunction function) { return _exitFunctions.removeFirst(function); }
  bool addExitHandler(ExitHandler* handler) { return _exitHandlers.append(handler); }
  bool addExitHandlerFunction(ExitHandlerFunction function) { return _exitHandlerFunctions.append(function); }
  bool addLoopAction(LoopAction* action) { return _loopActions.append(action); }
  bool removeLoopAction(LoopAction* action) { return _loopActions.removeFirst(action); }
  bool addLoopFunction(LoopFunction function) { return _loopFunctions.append(function); }
  bool removeLoopFunction(LoopFunction function) { return _loopFunctions.removeFirst(function); }
  bool setSleepTime(SleepTime* sleepTime);
  bool setSleepTimeFunction(SleepTimeFunction function);

 private:
  List<ExitCondition*> _exitConditions;
  List<ExitFunction> _exitFunctions;
  List<ExitHandler*> _exitHandlers;
  List<ExitHandlerFunction> _exitHandlerFunctions;
  List<LoopAction*> _loopActions;
  List<LoopFunction> _loopFunctions;
  SleepTime* _sleepTime = nullptr;
  SleepTimeFunction _sleepTimeFunction = nullptr;
};
