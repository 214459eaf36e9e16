#include "stp_transport/endpoint/endpoint_retry.h"

#include "core/event_log.h"
#include "libcxxutil/events/idle_retry_handler.h"

IdleConnRetryHandler::IdleConnRetryHandler(STPSpecClass* endpoint, int32_t limitMs, int32_t stepMs)
    : TimeoutSTPRetryHandler(endpoint ? endpoint->transport() : nullptr, limitMs),
      _endpoint(endpoint),
      _stepMs(stepMs) {}

bool IdleConnRetryHandler::retryOp() {
  if (_endpoint && _endpoint->isConnectionDown()) {
    pelmar_log_message(kRetryChannel, "bool IdleConnRetryHandler::retryOp(): Connection down");
    return false;
  }
  return STPRetryHandler::retryOp();
}

void IdleConnRetryHandler::waitStep() {
  if (IdleNotifier* notifier = IdleNotifier::getGlobal()) {
    runWaitPasses(*notifier, _stepMs);
  } else {
    STPRetryHandler::waitStep();
  }
}
