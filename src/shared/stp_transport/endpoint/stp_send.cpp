/*
 * Carries one message through the endpoint's checks, the transport and the wait for a reply. The
 * constructor runs beginSend, and post or call later runs the matching endSend with the same
 * entry, handler and condition. Large request buffers go back to the endpoint for its next
 * request.
 */
#include "stp_transport/endpoint/stp_send.h"

#include <utility>

// Members are initialized in the order of their declaration. _accepted comes after _retry and
// _condition because beginSend receives pointers to both and may fill in a null _retry.
STPSend::STPSend(STPSpecClass& endpoint, size_t index, bool waiting, RetryHandler* retry, STPStatus* status)
    : _endpoint(endpoint),
      _condition(&endpoint),
      _transport(endpoint.transport()),
      _entry(endpoint.sendEntry(index)),
      _waiting(waiting),
      _retry(retry),
      _status(status),
      _accepted(endpoint.beginSend(_entry, waiting, &_retry, &_condition, status)) {
  if (_accepted) _trace.emplace(endpoint.sendTraceName(index));
}

STPMessage STPSend::newRequest(int32_t type, int32_t flags) const {
  STPMessage request =
      STPTransport::newRequestMessage(_endpoint.localRN(), _endpoint.remoteRN(), type, _entry.id, flags);
  if (_endpoint._spareBuffer.data()) request.reuseBuffer(std::exchange(_endpoint._spareBuffer, {}));
  return request;
}

// A large block comes fresh from the system, and the first touch of its pages costs more than filling them.
void STPSend::keepLargeBuffer(STPMessage& request) {
  constexpr int32_t kSmallest = 64 << 10;
  constexpr int32_t kLargest = 16 << 20;
  const int32_t capacity = request.buffer().capacity();
  if (capacity >= kSmallest && capacity <= kLargest) {
    _endpoint._spareBuffer = std::exchange(request.buffer(), {});
  }
}

void STPSend::post(STPMessage& request) {
  // endSend takes only 0 for a failure, so -1 logs none; the outcome is left to the status.
  constexpr int32_t kTagOfNoInterest = -1;
  if (_waiting) {
    _transport->sendMessage(request, _retry, _status);
  } else if (_transport->enqueueMessage(request) == 0) {
    _transport->getStatus().copyTo(_status);
  }
  keepLargeBuffer(request);
  _endpoint.endSend(_entry, _waiting, _retry, &_condition, kTagOfNoInterest);
}

std::unique_ptr<STPMessage> STPSend::call(STPMessage& request) {
  const int32_t tag = _transport->sendMessage(request, _retry, _status);
  keepLargeBuffer(request);
  if (!_endpoint.endSend(_entry, _waiting, _retry, &_condition, tag)) return nullptr;

  // endSend has just lowered the depth that beginSend raised, so the wait counts itself anew.
  const ScopedValue inCall(_endpoint._callDepth, _endpoint._callDepth + 1);
  std::unique_ptr<STPMessage> reply = _transport->awaitResponse(tag, _retry, &_condition, _status);
  if (reply) _endpoint.logDirection(/*sending=*/false);
  return reply;
}
