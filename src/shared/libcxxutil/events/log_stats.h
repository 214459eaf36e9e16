// Counts the calls of traced functions, and keeps a busy loop from flooding the event log.
#pragma once

#include <cstdint>
#include <string>

#include "core/scoped.h"
#include "libcxxutil/events/listeners.h"

// The calls of one function. Its tracing goes off when `everyN` calls come within `windowMs`. It goes on
// again after a pause longer than that, if fewer than `everyN` calls have come since the last report.
class LogStats : Pinned {
 public:
  LogStats(std::string name, std::string statName, uint32_t windowMs, uint32_t everyN);
  ~LogStats();

  // Counts a call, and returns whether to trace it.
  bool shouldLog();

  // Logs the count under the statistics name, and starts it again.
  void report();

 private:
  void disableIfBusy();
  void enableIfQuiet();

  const std::string _name;
  const std::string _statName;
  const uint32_t _windowMs;
  const uint32_t _everyN;
  bool _enabled = true;
  uint64_t _count = 0;
  uint64_t _lastMs = 0;
  uint64_t _blocked = 0;
  uint64_t _spamId = 0;
};

// A TraceScope that can be left out.
class LogScope : Pinned {
 public:
  explicit LogScope(const char* text, bool enabled = true);
  ~LogScope();

 private:
  const bool _entered;
};

// Reports every LogStats of the process once a second, as a timer of the global notifier, unless the switch
// ReportQELLogStats is off.
class QELLogStatsTimerListener : public TimerListener, Pinned {
 public:
  QELLogStatsTimerListener();
  ~QELLogStatsTimerListener() override;

  void timerExpired(int32_t now) override;

  static void addLogStats(LogStats* stats);
  static void removeLogStats(LogStats* stats);
};

// Makes the process's QELLogStatsTimerListener, which is never destroyed. For the library's load.
void startLogStatsReports();
