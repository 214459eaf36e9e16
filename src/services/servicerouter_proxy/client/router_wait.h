#pragma once

#include <functional>

#include "core/scoped.h"
#include "libcxxutil/events/retry_handler.h"
#include "stp_transport/endpoint/endpoint_retry.h"
#include "stp_transport/transport/call_context.h"

// A wait for an event from the router, which counts as a nested call and keeps the client alive while the
// object lives. A null `retry` stands for the client's own handler.
class RouterWait : Pinned {
 public:
  RouterWait(STPSpecClass& client, RetryHandler* retry);

  // Takes steps, at least one, until `happened()`. False when the router's transport closes first, the client
  // is marked down or the handler gives up.
  bool until(const std::function<bool()>& happened);

  RetryHandler* retry() const { return _retry; }

 private:
  STPSpecClass& _client;
  STP_RetryCondition _condition;
  const MessageDepthGuard _depth;
  RetryHandler* const _retry;
  const RetryScope _scope;
};

// STPSpecClass::negotiate, which here gives up once the endpoint is marked down or its transport has closed,
// also with a handler that watches neither.
void negotiateWhileConnected(STPSpecClass& endpoint, RetryHandler* retry, STPStatus* status);
