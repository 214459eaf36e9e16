// Moving bytes between the buffers and the socket, and from one transport on to another.
#include <algorithm>
#include <vector>

#include "libcxxutil/containers/ref_ptr.h"
#include "libcxxutil/events/system_waits.h"
#include "stp_transport/transport/socket_errors.h"
#include "stp_transport/transport/stp_transport.h"

namespace {

constexpr int32_t kLargestSendBytes = 0x100000;
constexpr int32_t kLeastReceiveRoom = 1024;

// A target that holds more output than this stops its sources from reading, until it holds less.
constexpr int32_t kForwardingLimitBytes = 0xA00000;

}  // namespace

void STPTransport::handleWrite(STPStatus* status) {
  if (wantsWrite()) {
    resetStatus();
    const int sent =
        os_socket_send(_socket, _output.bytes().first(std::min(_output.length, kLargestSendBytes)));
    if (sent > 0) {
      _output.drop(sent);
    } else if (sent == 0) {
      closeWithError(STPCode::Closed, "[handleWrite]: peer has closed connection");
    } else if (const int error = os_socket_error(); error != kSocketWouldBlock) {
      closeWithError(STPCode::Failed, writeErrorText(error));
    }
    if (_output.length < kForwardingLimitBytes) unblockForwardingSources();
  }
  _status.copyTo(status);
}

bool STPTransport::receiveFromSocket() {
  // The end of the largest packet may leave less room than is usually asked for.
  const std::span<char> room = _input.room(std::clamp(INT32_MAX - _input.length, 1, kLeastReceiveRoom));
  if (room.empty()) {
    rejectInput();
    return false;
  }
  const int received = os_socket_receive(_socket, room);
  if (received > 0) {
    _input.length += received;
    _stalled = false;
  } else if (received == 0) {
    closeWithError(STPCode::Closed, "[handleRead]: peer has closed connection");
  } else if (const int error = os_socket_error(); error != kSocketWouldBlock) {
    closeWithError(STPCode::Failed, readErrorText(error));
  }
  return _connected;
}

void STPTransport::serviceFirst(int32_t milliseconds, const List<STPTransport*>& transports,
                                STPStatus* status) {
  // Handlers may change the list, and close or release any of its transports.
  std::vector<RefPtr<STPTransport>> serviced;
  for (STPTransport* transport : transports) serviced.emplace_back(transport);

  for (const auto& transport : serviced) {
    if (transport->isClosed()) {
      STPStatus{"[serviceFirst]: not bound and not listening.", STPCode::Failed}.copyTo(status);
      return;
    }
    if (transport->hasDeliverableInput()) {
      transport->processIncoming();
      milliseconds = 0;
    }
  }

  std::vector<SocketWatch> watches;
  for (const auto& transport : serviced) {
    SocketWatch& watch = watches.emplace_back(SocketWatch{transport->getFD()});
    if (watch.socket == kNoSocket) continue;
    if (transport->wantsRead()) watch.wanted |= kSelectRead;
    if (transport->wantsWrite()) watch.wanted |= kSelectWrite;
  }
  if (!selectSockets(watches, milliseconds)) {
    STPStatus{"[serviceFirst]: select error", STPCode::Failed}.copyTo(status);
    return;
  }

  for (size_t i = 0; i < serviced.size(); ++i) {
    STPTransport& transport = *serviced[i];
    if (watches[i].ready & kSelectWrite) transport.handleWrite();
    if (watches[i].ready & kSelectRead && transport.getFD() == watches[i].socket) transport.handleRead();
  }
  STPStatus().copyTo(status);
}

void STPTransport::forwardPacket(STPTransport& target, std::span<const char> packet) {
  target.appendOutput(packet);

  // A direct peer empties the buffer without a word, so such a target could never free its sources again.
  if (target.isDirect() || target._output.length <= kForwardingLimitBytes) return;
  _forwarding_blocked_by_set.insert(&target);
  target._forwarding_blocking_set.insert(this);
}

void STPTransport::unblockForwardingSources() {
  for (STPTransport* source : _forwarding_blocking_set) source->_forwarding_blocked_by_set.erase(this);
  _forwarding_blocking_set.clear();
}

void STPTransport::dissolveForwardingPairs() {
  unblockForwardingSources();
  for (STPTransport* target : _forwarding_blocked_by_set) target->_forwarding_blocking_set.erase(this);
  _forwarding_blocked_by_set.clear();
}
