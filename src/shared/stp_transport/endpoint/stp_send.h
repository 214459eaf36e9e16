// One message on its way from an endpoint to the peer: the checks, the trace scope, the sending and the wait.
//
//   STPSend send(*this, index, /*waiting=*/true, retry, status);
//   if (!send.accepted()) return;
//   if (STPLog* log = send.openLogLine()) ... append the fields and end the line ...
//   STPMessage request = send.newRequest(type, flags);
//   ... write the fields ...
//   if (const auto reply = send.call(request)) ... read the fields ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/event_log.h"
#include "core/scoped.h"
#include "stp_transport/endpoint/endpoint_retry.h"
#include "stp_transport/endpoint/stp_specclass.h"

class STPSend : Pinned {
 public:
  // Begins the send of entry `index` of the send table, and keeps the endpoint alive. A null `retry` stands
  // for the endpoint's own handler. `status` may be null, and gets the result of each step.
  STPSend(STPSpecClass& endpoint, size_t index, bool waiting, RetryHandler* retry, STPStatus* status);

  // When this is false nothing else may be called. Otherwise either post or call must be.
  bool accepted() const { return _accepted; }

  // The log in which "SEND: <name>: " has been begun; null when the message is not logged.
  STPLog* openLogLine() const { return _endpoint.sendLogFor(_entry); }

  // A message between the endpoint's two numbers, with the peer's id.
  STPMessage newRequest(int32_t type, int32_t flags) const;

  // These two use up the request.

  // Sends a one-way message, or only queues it when the send is not `waiting`.
  void post(STPMessage& request);

  // Sends the request and returns its reply, or null.
  std::unique_ptr<STPMessage> call(STPMessage& request);

  // Ends the trace scope before the object does.
  void leaveTraceScope() { _trace.reset(); }

 private:
  void keepLargeBuffer(STPMessage& request);

  STPSpecClass& _endpoint;
  STP_RetryCondition _condition;
  const RefPtr<STPTransport> _transport;
  const STPMessageDescriptor _entry;
  const bool _waiting;
  RetryHandler* _retry;
  STPStatus* const _status;
  const bool _accepted;
  std::optional<TraceScope> _trace;
};
