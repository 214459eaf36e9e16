// The policy of every bounded wait. The waiting code takes one step at a time, and asks after each
// whether it may go on:
//
//   const RetryScope wait(retry, condition);
//   do {
//     retry->waitStep();
//   } while (!happened() && retry->retryOp());
#pragma once

#include <cstdint>
#include <vector>

#include "core/scoped.h"

// The event-log channel that tells why a wait was given up.
inline constexpr char kRetryChannel[] = "retryOp";

class RetryCondition {
 public:
  virtual ~RetryCondition() = default;

  // False ends the wait.
  virtual bool canRetry() = 0;
};

class RetryHandler : Pinned {
 public:
  static constexpr int32_t kNoLimit = -1;
  static constexpr int32_t kDefaultStepMs = 15000;
  static constexpr int32_t kMillisecondsBase = 1000000;

  // The constructor's argument for a limit of exactly `ms` milliseconds.
  static constexpr int32_t milliseconds(int32_t ms) {
    return ms > INT32_MAX - kMillisecondsBase ? INT32_MAX : ms + kMillisecondsBase;
  }

  // Without a time limit.
  RetryHandler() = default;

  // Below kMillisecondsBase `limit` counts default steps, and a negative one stands for a single step.
  explicit RetryHandler(int32_t limit);

  // Deletes the owned conditions, and warns of any other that is still installed.
  virtual ~RetryHandler();

  // The time limit counts from here.
  virtual void start();

  // False once a condition vetoes or the limit has passed. The time-to-die ends only waits with a limit.
  virtual bool retryOp();

  virtual void finish() {}
  virtual void restart();

  // Waits once, in the derived handler's way.
  virtual void waitStep() = 0;

  // The newest condition is asked first. One that is installed already is refused with a warning.
  bool installCondition(RetryCondition* condition);
  bool uninstallCondition(RetryCondition* condition);

  // The same, and the handler deletes the condition in its destructor.
  bool installOwnedCondition(RetryCondition* condition);

  int32_t getLimitMs() const { return _limitMs; }
  void setLimitMs(int32_t ms) { _limitMs = ms; }

  // A limit for the whole process, counted from now; kNoLimit lifts it.
  static void setTimeToDie(int32_t seconds);
  static bool isTimeToDie();

 private:
  void startClock();

  int32_t _limitMs = kNoLimit;
  int32_t _startTick = -1;
  std::vector<RetryCondition*> _installed;
  std::vector<RetryCondition*> _owned;
};

// Brackets one wait: installs the condition and starts the handler, then finishes and uninstalls.
// Either may be null; without a handler nothing happens.
class RetryScope : Pinned {
 public:
  explicit RetryScope(RetryHandler* handler, RetryCondition* condition = nullptr);
  ~RetryScope();

 private:
  RetryHandler* _handler;
  RetryCondition* _installed = nullptr;
};
