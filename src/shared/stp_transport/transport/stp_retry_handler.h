#pragma once

#include <cstdint>

#include "libcxxutil/events/retry_handler.h"

class STPTransport;

// Waits by servicing one transport, and gives up when that is closed or shows an error. The transport must
// outlive the handler's waits. Without one a step is a short pause, and no retry is allowed.
class STPRetryHandler : public RetryHandler {
 public:
  // `limit` is that of RetryHandler.
  STPRetryHandler() = default;
  explicit STPRetryHandler(int32_t limit) : RetryHandler(limit) {}
  explicit STPRetryHandler(STPTransport* transport) : _transport(transport) {}
  STPRetryHandler(STPTransport* transport, int32_t limit) : RetryHandler(limit), _transport(transport) {}

  bool retryOp() override;
  void waitStep() override;

 private:
  STPTransport* _transport = nullptr;
};

// The limit is only looked at between steps, so a silent socket can overrun it by one step.
class TimeoutSTPRetryHandler : public STPRetryHandler {
 public:
  TimeoutSTPRetryHandler(STPTransport* transport, int32_t limitMs)
      : STPRetryHandler(transport, milliseconds(limitMs)) {}
};
