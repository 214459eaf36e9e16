// What a client implements to be called by the event loop. Its creator owns a listener, and unregisters
// it before destroying it. Every callback may add and remove listeners, and may run a nested pass.
#pragma once

#include <cstdint>

#include "libcxxutil/containers/delete_able.h"
#include "system/platform/socket_layer.h"

class IdleNotifier;

class SocketListener {
 public:
  virtual ~SocketListener() = default;

  // A listener without a socket counts as ready, in every pass, for all that it wants.
  virtual bool isSocket() const { return true; }
  virtual SocketHandle getSocket() const = 0;

  virtual bool wantsRead() const = 0;
  virtual bool wantsWrite() const = 0;
  virtual bool wantsExcept() const { return false; }

  // Whether there is work to do without any activity on the socket.
  virtual bool hasPendingWork() const = 0;
  virtual bool isClosed() const = 0;

  // A wait makes the socket non-blocking. True has that undone after each wait.
  virtual bool restoreBlocking() const { return false; }

  virtual void onReadable() = 0;
  virtual void onWritable() = 0;
  virtual void onExcept() {}
  virtual void doPendingWork() = 0;

  // Called in every pass for as long as the listener is closed and registered.
  virtual void onClosed() = 0;
};

class Idler {
 public:
  virtual ~Idler() = default;

  virtual void onIdle(IdleNotifier* notifier) = 0;
  virtual bool runsDuringWaits() const = 0;
};

// Is called periodically.
class TimerListener {
 public:
  virtual ~TimerListener() = default;

  virtual void timerExpired(int32_t now) = 0;
  virtual bool firesDuringWaits() const { return true; }

  // The notifier that the listener was last added to, or null.
  IdleNotifier* getNotifier() const { return _notifier; }
  void setNotifier(IdleNotifier* notifier) { _notifier = notifier; }

 private:
  IdleNotifier* _notifier = nullptr;
};

// Is told when a waitable handle is signalled.
class ObjectListener : public DeleteAble {
 public:
  static constexpr uintptr_t kNoHandle = 0xFFFFFFFF;

  ObjectListener() = default;
  explicit ObjectListener(void* handle) : _handle(handle) {}

  // The handle is waited for only while this is true.
  virtual bool isActive() const = 0;
  virtual void* getHandle() const = 0;
  virtual void onSignalled() = 0;

 protected:
  void* _handle = reinterpret_cast<void*>(kNoHandle);
};

// Is told when a completion routine has reported its key to IdleNotifier::completionArrived.
class CompletionListener {
 public:
  virtual ~CompletionListener() = default;

  virtual uintptr_t completionKey() const = 0;
  virtual void onCompletion() = 0;

  // Called on arrival, before onCompletion.
  virtual void setCompletionValue(uintptr_t value) = 0;

  // A pass holds an arrived completion back while this is false.
  virtual bool readyForDispatch() const = 0;

  // What IdleNotifier::lookupCompletion finds the key by.
  virtual uintptr_t completionId() const = 0;
};
