// Taking bytes in and cutting them into packets.
#include <algorithm>
#include <cstring>

#include "libcxxutil/containers/ref_ptr.h"
#include "libcxxutil/events/system_waits.h"
#include "stp_transport/transport/call_context.h"
#include "stp_transport/transport/stp_transport.h"
#include "system/switches/gen_switch.h"

DEFINE_GSWITCH(RefTransportForDeliver, true);

namespace {

int32_t wordAt(const char* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return static_cast<int32_t>(wireToHost32(word));
}

STPMessage takePacket(ByteQueue& input, int32_t headerBytes, int32_t bodyBytes) {
  const int32_t paddedBytes = paddedPacketBytes(headerBytes, bodyBytes);
  const int32_t blockBytes = input.capacity;
  if (GenPtr<char> block = input.takeLargeBlock(paddedBytes)) {
    return {std::move(block), blockBytes, headerBytes, bodyBytes};
  }
  STPMessage message(input.bytes().data(), headerBytes, bodyBytes);
  input.drop(paddedBytes);
  return message;
}

}  // namespace

void STPTransport::waitStep(RetryHandler* retry) {
  if (retry) {
    retry->waitStep();
  } else {
    serviceOnce(kWaitStepMs);
  }
}

void STPTransport::serviceOnce(int32_t milliseconds, STPStatus* status) {
  const RefPtr<STPTransport> keepAlive(this);
  resetStatus();
  if (isClosed()) {
    closeWithError(STPCode::Failed, "[serviceOnce]: not bound and not listening.");
  } else if (isDirect()) {
    handleRead();
  } else {
    serviceSocket(milliseconds);
  }
  _status.copyTo(status);
}

void STPTransport::serviceSocket(int32_t milliseconds) {
  if (hasDeliverableInput()) {
    processIncoming();
    if (isClosed()) return;
    milliseconds = 0;
  }
  SocketWatch watch{getFD(), kSelectRead};
  if (wantsWrite()) watch.wanted |= kSelectWrite;
  if (!selectSockets({&watch, 1}, milliseconds)) {
    closeWithError(STPCode::Failed, "[serviceOnce]: select error, closing connection");
    return;
  }
  if (watch.ready & kSelectWrite) handleWrite();
  if (watch.ready & kSelectRead && _status.ok()) handleRead();
}

void STPTransport::handleRead(STPStatus* status) {
  const RefPtr<STPTransport> keepAlive(this);
  resetStatus();
  if (_listening) {
    _acceptPending = true;
  } else if (_connected && (isDirect() ? receiveFromPeer() : receiveFromSocket())) {
    processIncoming();
  }
  _status.copyTo(status);
}

bool STPTransport::receiveFromPeer() {
  const int32_t length = *_direct.peerWriteLength;
  if (length == 0) return true;
  const int32_t offset = *_direct.peerWriteOffset;
  const char* data = *_direct.peerWriteData;
  if (length < 0 || offset < 0 || !data ||
      !_input.append({data + offset, static_cast<size_t>(length)}, length)) {
    rejectInput();
    return false;
  }
  *_direct.peerWriteOffset = *_direct.peerWriteLength = 0;
  _stalled = false;
  return true;
}

void STPTransport::rejectInput() {
  closeWithError(STPCode::Failed, "[handleRead]: remote host sent invalid packet");
}

bool STPTransport::hasDeliverableInput() const {
  constexpr int32_t kBytesWorthProcessing = 40;
  if (isClosed() || isInSend()) return false;
  if (_input.length >= kBytesWorthProcessing && !_stalled) return true;
  if (_allHeldUnder == deliveryConditions()) return false;
  return std::ranges::any_of(_deferredList, [this](const auto& held) { return isDeliverable(*held); });
}

void STPTransport::processIncoming(STPStatus* status) {
  const RefPtr<STPTransport> keepAlive(gen_switch_value(&RefTransportForDeliver) ? this : nullptr);
  dispatchDeferred();
  while (!_input.empty() && !_stalled) dispatchNextPacket();

  // An error that leaves the connection open was a handler's own, and must not end the caller's wait.
  if (!isClosed()) resetStatus();
  _status.copyTo(status);
}

void STPTransport::dispatchNextPacket() {
  const std::span<const char> input = _input.bytes();
  if (input.size() < offsetof(STPPacketHeader, srcRN)) {
    _stalled = true;
    return;
  }
  const int32_t headerBytes = wordAt(input.data() + offsetof(STPPacketHeader, headerBytes));
  const int32_t bodyBytes = wordAt(input.data() + offsetof(STPPacketHeader, bodyBytes));
  if (!isValidPacketSize(headerBytes, bodyBytes)) {
    rejectInput();
    return;
  }
  const int32_t paddedBytes = paddedPacketBytes(headerBytes, bodyBytes);
  if (_input.length < paddedBytes) {
    _stalled = true;
    return;
  }

  const int32_t dstRN = wordAt(input.data() + offsetof(STPPacketHeader, dstRN));
  if (STPTransport* target = _forwardingResolver ? _forwardingResolver->resolveTarget(dstRN) : nullptr) {
    forwardPacket(*target, input.first(headerBytes + bodyBytes));
    if (_connected) _input.drop(paddedBytes);
    return;
  }

  // The packet leaves the buffer first, because its handler may read further ones.
  STPMessage message = takePacket(_input, headerBytes, bodyBytes);
  const uint32_t deferralsBefore = _deferrals;
  const bool dealtWith = dispatch(message);
  if (_connected) _input.keepSpare(message.buffer());

  // What had to be held inside the handler goes before any newer packet.
  if (dealtWith && _deferrals != deferralsBefore) dispatchDeferred();
}
