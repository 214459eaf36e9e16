// Listeners that write each callback into a journal, and then do what the test has told them to.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "libcxxutil/events/listeners.h"

using Journal = std::vector<std::string>;

// Hands the entries out, and empties the journal.
inline Journal drain(Journal& journal) { return std::exchange(journal, {}); }

class Scripted {
 public:
  Scripted(Journal& journal, std::string name) : _journal(journal), _name(std::move(name)) {}

  std::function<void()> action;

 protected:
  // The action may destroy this object.
  void called(const char* callback = "") {
    _journal.push_back(_name + callback);
    if (const auto run = action) run();
  }

 private:
  Journal& _journal;
  std::string _name;
};

struct ScriptedSocket : SocketListener, Scripted {
  using Scripted::Scripted;

  bool isSocket() const override { return socket != kNoSocket; }
  uintptr_t getSocket() const override { return socket; }
  bool wantsRead() const override { return read; }
  bool wantsWrite() const override { return write; }
  bool wantsExcept() const override { return except; }
  bool hasPendingWork() const override { return work; }
  bool isClosed() const override { return closed; }
  bool restoreBlocking() const override { return blocking; }
  void onReadable() override { called(".read"); }
  void onWritable() override { called(".write"); }
  void onExcept() override { called(".except"); }
  void doPendingWork() override { called(".work"); }
  void onClosed() override { called(".closed"); }

  uintptr_t socket = kNoSocket;
  bool read = true;
  bool write = false;
  bool except = false;
  bool work = false;
  bool closed = false;
  bool blocking = false;
};

struct ScriptedIdler : Idler, Scripted {
  using Scripted::Scripted;

  void onIdle(IdleNotifier*) override { called(); }
  bool runsDuringWaits() const override { return duringWaits; }

  bool duringWaits = true;
};

struct ScriptedTimer : TimerListener, Scripted {
  using Scripted::Scripted;

  void timerExpired(int32_t) override { called(); }
  bool firesDuringWaits() const override { return duringWaits; }

  bool duringWaits = true;
};

struct ScriptedCompletion : CompletionListener, Scripted {
  ScriptedCompletion(Journal& journal, std::string name, uintptr_t key)
      : Scripted(journal, std::move(name)), key(key) {}

  uintptr_t completionKey() const override { return key; }
  uintptr_t completionId() const override { return id; }
  void setCompletionValue(uintptr_t arrived) override { value = arrived; }
  bool readyForDispatch() const override { return ready; }
  void onCompletion() override { called(); }

  uintptr_t key;
  uintptr_t id = 0;
  uintptr_t value = 0;
  bool ready = true;
};
