// Waits that end when an endpoint's connection is marked down.
#pragma once

#include <cstdint>

#include "libcxxutil/containers/ref_ptr.h"
#include "libcxxutil/events/retry_handler.h"
#include "stp_transport/endpoint/stp_specclass.h"
#include "stp_transport/transport/stp_retry_handler.h"

// Keeps the endpoint alive.
class STP_RetryCondition : public RetryCondition {
 public:
  explicit STP_RetryCondition(STPSpecClass* endpoint) : _endpoint(endpoint) {}

  bool canRetry() override { return !_endpoint->isConnectionDown(); }

 private:
  const RefPtr<STPSpecClass> _endpoint;
};

// Waits by running the process's event loop, for an endpoint that already has its transport. It holds no
// reference, so the endpoint may own it.
class IdleConnRetryHandler : public TimeoutSTPRetryHandler {
 public:
  IdleConnRetryHandler(STPSpecClass* endpoint, int32_t limitMs, int32_t stepMs);

  bool retryOp() override;
  void waitStep() override;

 private:
  STPSpecClass* const _endpoint;
  const int32_t _stepMs;
};
