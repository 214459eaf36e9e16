#include "stp_transport/transport/stp_retry_handler.h"

#include "core/event_log.h"
#include "core/os.h"
#include "stp_transport/transport/stp_transport.h"

bool STPRetryHandler::retryOp() {
  if (!RetryHandler::retryOp()) return false;
  if (!_transport || _transport->isClosed()) {
    pelmar_log_message(kRetryChannel, "bool STPRetryHandler::retryOp(): Transport dead");
    return false;
  }
  const STPStatus& status = _transport->getStatus();
  if (!status.ok()) {
    pelmar_log_printf(kRetryChannel, "bool STPRetryHandler::retryOp(): Transport error: %s", status.message);
  }
  return status.ok();
}

void STPRetryHandler::waitStep() {
  constexpr uint32_t kPauseMs = 50;
  if (_transport) {
    _transport->serviceOnce(STPTransport::kWaitStepMs);
  } else {
    os_sleep_ms(kPauseMs);
  }
}
