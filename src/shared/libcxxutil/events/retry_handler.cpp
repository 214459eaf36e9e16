#include "libcxxutil/events/retry_handler.h"

#include <algorithm>

#include "core/event_log.h"
#include "core/messages.h"
#include "libcxxutil/events/ut_time.h"

namespace {

int32_t dieSeconds = RetryHandler::kNoLimit;
int32_t dieStartTick = 0;

bool isPastTimeToDie(int32_t now) {
  return dieSeconds != RetryHandler::kNoLimit && ticksBetween(dieStartTick, now) > int64_t{dieSeconds} * 1000;
}

int32_t limitInMs(int32_t limit) {
  if (limit < 0) return RetryHandler::kDefaultStepMs;
  if (limit >= RetryHandler::kMillisecondsBase) return limit - RetryHandler::kMillisecondsBase;
  return static_cast<int32_t>(std::min<int64_t>(int64_t{limit} * RetryHandler::kDefaultStepMs, INT32_MAX));
}

bool contains(const std::vector<RetryCondition*>& conditions, const RetryCondition* condition) {
  return std::ranges::find(conditions, condition) != conditions.end();
}

bool refuse(const char* reason) {
  pelmar_log_message(kRetryChannel, reason);
  return false;
}

}  // namespace

RetryHandler::RetryHandler(int32_t limit) : _limitMs(limitInMs(limit)) {}

RetryHandler::~RetryHandler() {
  for (RetryCondition* condition : _owned) {
    uninstallCondition(condition);
    delete condition;
  }
  if (!_installed.empty()) {
    gen_warning("Deleting RetryHandler, but it still has %d RetryConditions installed on it.\n",
                static_cast<int>(_installed.size()));
  }
}

void RetryHandler::start() { startClock(); }

void RetryHandler::restart() { startClock(); }

void RetryHandler::startClock() {
  if (_limitMs != kNoLimit) _startTick = ut_get_tick_count();
}

bool RetryHandler::retryOp() {
  // By index, because a condition may install or remove others while it is asked.
  for (size_t i = 0; i < _installed.size(); ++i) {
    if (!_installed[i]->canRetry()) {
      return refuse("bool RetryHandler::retryOp(): Retry condition blocked further attempts");
    }
  }
  if (_limitMs == kNoLimit) return true;

  const int32_t now = ut_get_tick_count();
  if (isPastTimeToDie(now)) return refuse("bool RetryHandler::retryOp(): Time to die limit exceeded");
  if (ticksBetween(_startTick, now) < _limitMs) return true;
  return refuse("bool RetryHandler::retryOp(): Time limit exceeded");
}

bool RetryHandler::installCondition(RetryCondition* condition) {
  if (contains(_installed, condition)) {
    gen_warning("Attempting to install a RetryCondition that is already installed.\n");
    return false;
  }
  _installed.insert(_installed.begin(), condition);
  return true;
}

bool RetryHandler::uninstallCondition(RetryCondition* condition) {
  return std::erase(_installed, condition) > 0;
}

bool RetryHandler::installOwnedCondition(RetryCondition* condition) {
  if (!installCondition(condition)) return false;
  if (contains(_owned, condition)) {
    gen_warning("Attempting to install a RetryCondition that is already installed into the owned list.\n");
    return false;
  }
  _owned.push_back(condition);
  return true;
}

void RetryHandler::setTimeToDie(int32_t seconds) {
  dieSeconds = seconds;
  dieStartTick = ut_get_tick_count();
}

bool RetryHandler::isTimeToDie() {
  if (!isPastTimeToDie(ut_get_tick_count())) return false;
  pelmar_log_message(kRetryChannel, "static bool RetryHandler::isTimeToDie(): Time limit expired");
  return true;
}

RetryScope::RetryScope(RetryHandler* handler, RetryCondition* condition) : _handler(handler) {
  if (!handler) return;
  if (condition && handler->installCondition(condition)) _installed = condition;
  handler->start();
}

RetryScope::~RetryScope() {
  if (!_handler) return;
  _handler->finish();
  if (_installed) _handler->uninstallCondition(_installed);
}
