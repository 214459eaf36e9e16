#include "libcxxutil/events/log_stats.h"

#include <utility>
#include <vector>

#include "core/event_log.h"
#include "libcxxutil/events/idle_notifier.h"
#include "libcxxutil/events/ut_time.h"
#include "system/switches/gen_switch.h"

DEFINE_GSWITCH(ReportQELLogStats, true);

namespace {

constexpr int32_t kReportIntervalMs = 1000;

uint64_t spamCounter = 0;

struct AllLogStats : std::vector<LogStats*> {};

}  // namespace

LogStats::LogStats(std::string name, std::string statName, uint32_t windowMs, uint32_t everyN)
    : _name(std::move(name)), _statName(std::move(statName)), _windowMs(windowMs), _everyN(everyN) {
  QELLogStatsTimerListener::addLogStats(this);
}

LogStats::~LogStats() { QELLogStatsTimerListener::removeLogStats(this); }

bool LogStats::shouldLog() {
  ++_count;
  if (!_enabled) {
    enableIfQuiet();
  } else if (_count == _everyN) {
    disableIfBusy();
  }
  if (!_enabled) ++_blocked;
  return _enabled;
}

void LogStats::disableIfBusy() {
  const uint64_t now = ut_time_ms();
  if (_lastMs != 0 && now - _lastMs <= _windowMs) {
    _enabled = false;
    _spamId = ++spamCounter;
    pelmar_log_printf("LogSpam", "%I64u: %s, logging disabled", _spamId, _name.c_str());
  }
  _lastMs = now;
  _count = 0;
}

void LogStats::enableIfQuiet() {
  const uint64_t now = ut_time_ms();
  if (_lastMs + _windowMs < now && _count < _everyN) {
    _enabled = true;
    pelmar_log_printf("LogSpam", "%I64u: %s, logging enabled, %I64u calls blocked", _spamId, _name.c_str(),
                      _blocked);
  } else {
    _lastMs = now;
  }
}

void LogStats::report() { PELMAR_LogUInt64(_statName.c_str(), std::exchange(_count, 0)); }

LogScope::LogScope(const char* text, bool enabled) : _entered(enabled) {
  if (_entered) PELMAR_ScopeEnter(&pelmar_stack_scope, text);
}

LogScope::~LogScope() {
  if (_entered) PELMAR_ScopeExit(&pelmar_stack_scope);
}

QELLogStatsTimerListener::QELLogStatsTimerListener() {
  if (!gen_switch_value(&ReportQELLogStats)) return;
  if (IdleNotifier* notifier = IdleNotifier::getGlobal()) notifier->addTimer(this, kReportIntervalMs);
}

QELLogStatsTimerListener::~QELLogStatsTimerListener() {
  if (IdleNotifier* notifier = IdleNotifier::getGlobal()) notifier->removeTimer(this);
}

void QELLogStatsTimerListener::timerExpired(int32_t) {
  for (LogStats* stats : processWide<AllLogStats>()) stats->report();
}

void QELLogStatsTimerListener::addLogStats(LogStats* stats) { processWide<AllLogStats>().push_back(stats); }

void QELLogStatsTimerListener::removeLogStats(LogStats* stats) {
  std::erase(processWide<AllLogStats>(), stats);
}

void startLogStatsReports() { processWide<QELLogStatsTimerListener>(); }
