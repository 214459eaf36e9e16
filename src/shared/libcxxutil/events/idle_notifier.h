// The event loop. A driving loop calls notifyIdle, notifyTimers and notifySocketActivity in turn, and every
// callback runs inside one of those passes. `duringWait` says that the pass serves somebody's wait, and
// leaves out the idlers and timers that do not want to run there.
#pragma once

#include <cstdint>
#include <set>

#include "libcxxutil/containers/delete_able.h"
#include "libcxxutil/events/listener_table.h"
#include "libcxxutil/events/listeners.h"
#include "libcxxutil/events/system_waits.h"
#include "libcxxutil/events/timer_queue.h"

using SocketListenerTable = ListenerTable<SocketListener>;
using ObjectListenerTable = ListenerTable<ObjectListener>;
using CompletionListenerTable = ListenerTable<CompletionListener>;

class IdleNotifier : public DeleteAble {
 public:
  using MessageDrain = int (*)(void* window);

  // With `global` it becomes the process's notifier, of which there must be none yet.
  explicit IdleNotifier(bool global = false);

  // The registered listeners are not told.
  ~IdleNotifier() override;

  // The process's notifier, made on first use; null once it has been destroyed.
  static IdleNotifier* getGlobal();

  // Adding an idler again changes nothing.
  void addIdler(Idler* idler);
  void removeIdler(Idler* idler);

  // Adding a listener again forgets the readiness that was found for it.
  void addSocketListener(SocketListener* listener);
  void removeSocketListener(SocketListener* listener);

  // A timer fires every `ms` milliseconds until it is removed. A listener may have several.
  void addTimer(TimerListener* listener, int32_t ms);
  bool removeTimer(TimerListener* listener);

  // Replaces the listener's timers by one that counts from now; false when it has none.
  bool resetTimer(TimerListener* listener, int32_t ms);

  // These give kNoTimer when there is no such timer.
  int32_t getTimerInterval(const TimerListener* listener) const;
  int32_t msUntilNextTimer(bool duringWait) const;

  void addObjectListener(ObjectListener* listener);
  bool removeObjectListener(ObjectListener* listener);

  void addCompletionListener(CompletionListener* listener);
  bool removeCompletionListener(CompletionListener* listener);

  // Each pass that waits also dispatches the WM_TIMER messages of these windows.
  void addTimerWindow(void* window);
  void removeTimerWindow(void* window);

  // Idlers, socket listeners and timers.
  int listenerCount() const;

  // Runs when window input ends a wait; drainSocketMessages at first. Null drains nothing.
  void setMessageDrain(MessageDrain drain) { _messageDrain = drain; }

  // Has even a pass that neither waits nor dispatches look at the sockets.
  void setForcePoll(bool force) { _forcePoll = force; }
  bool getForcePoll() const { return _forcePoll; }

  // Sends the sockets' notifications, as WM_APP, to the caller's window. No hidden one is made after this.
  void selectOntoWindow(void* window);

  // Calls the idlers that were registered when the pass began, in the order of their addresses.
  void notifyIdle(bool duringWait);

  void notifyTimers(bool duringWait);

  // Waits until a socket, a handle, a completion or window input needs attention, but no longer than
  // `timeoutMs` or until the next timer, and not at all when work is pending. Without `dispatch`, what it
  // finds is only noted for a later pass.
  void notifySocketActivity(int32_t timeoutMs, bool dispatch, bool duringWait);

  // Run the callbacks that are pending, and return whether there was one. The second serves the object and
  // the completion listeners.
  bool dispatchSocketActivity();
  bool dispatchObjectActivity();

  bool hasPendingSocketWork();

  // The key of the listener with this id, or 0.
  uintptr_t lookupCompletion(uintptr_t id);

  // For completion routines: notes the arrival for the listeners with this key.
  void completionArrived(uintptr_t key, uintptr_t value);

  // Wait without a limit until the registered listener's completion arrives or the listener is removed.
  // The first calls onCompletion for the other listeners meanwhile, the second for this one alone.
  void waitForCompletion(CompletionListener* listener);
  void waitForCompletionAndDispatch(CompletionListener* listener);

 private:
  // The mark of an object or a completion listener whose callback is due.
  static constexpr uint8_t kPending = 1;

  void makeSocketWindow();
  bool waitForActivity(int32_t timeoutMs);
  WaitResult::Cause waitForObjects(int32_t timeoutMs);
  bool markReadySockets();

  std::set<Idler*> _idlers;
  SocketListenerTable _sockets;
  TimerQueue _timers;
  ObjectListenerTable _objects;
  CompletionListenerTable _completions;
  std::set<void*> _timerWindows;
  MessageDrain _messageDrain;
  bool _forcePoll = false;
  void* _sockwin = nullptr;
  void* _created_sockwin = nullptr;
};
