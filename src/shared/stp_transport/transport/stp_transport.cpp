// A transport's life and state, and the wiring of direct mode.
#include "stp_transport/transport/stp_transport.h"

#include "core/assertions.h"
#include "stp_transport/transport/call_context.h"

namespace {

// The live transports by id, which is also the order of their creation.
struct Transports : std::map<int32_t, STPTransport*> {};

Transports& transports() { return processWide<Transports>(); }

int32_t lastTransportId = 0;

}  // namespace

void stpDirectNotify(int32_t id) {
  const auto found = transports().find(id);
  if (found != transports().end()) found->second->handleRead();
}

STPTransport::STPTransport(int32_t initialSize)
    : _id(++lastTransportId), _output(initialSize), _input(initialSize) {
  transports().emplace(_id, this);
}

STPTransport::~STPTransport() {
  close();
  GEN_ASSERT_AS(_forwarding_blocking_set.empty(), "_forwarding_blocking_set->empty()");
  GEN_ASSERT_AS(_forwarding_blocked_by_set.empty(), "_forwarding_blocked_by_set->empty()");

  transports().erase(_id);
  // A direct peer within this library must not go on reading the buffer that is about to be freed.
  for (const auto& [id, other] : transports()) {
    if (other->_direct.peerWriteLength == &_output.length) other->close();
  }
  if (!anyExists()) clearCallContexts();
}

bool STPTransport::anyExists() { return !transports().empty(); }

SocketHandle STPTransport::getFD() const {
  if (_connected) return _socket;
  return _listening ? _listenSocket : kNoSocket;
}

bool STPTransport::wantsRead() const {
  if (isDirect()) return *_direct.peerWriteLength != 0;
  return _forwarding_blocked_by_set.empty() && !isClosed();
}

void STPTransport::close(STPStatus* status) {
  resetStatus();
  if (_listening) {
    closeSocket(std::exchange(_listenSocket, kNoSocket), /*withoutShutdown=*/true);
    _listening = _acceptPending = false;
  }
  if (_connected) {
    if (!isDirect()) closeSocket(_socket, _closeWithoutShutdown);
    resetConnection();
  }
  dissolveForwardingPairs();
  _status.copyTo(status);
}

void STPTransport::closeWithError(STPCode code, const char* message) {
  close();
  fail(code, message);
}

void STPTransport::resetConnection() {
  _connected = false;
  _direct = {};
  _socket = kNoSocket;
  _peerAddress.clear();
  _peerHostAddress.clear();
  _localAddress.clear();
  _output.reset();
  _tagCounter = 1;
  _input.reset();
  _stalled = false;
  _replyQueue.clear();
  _awaitedTags.clear();
}

bool STPTransport::setDirectConnection(int32_t* peerWriteOffset, int32_t* peerWriteLength,
                                       int32_t* /*peerWriteCapacity*/, char** peerWriteData,
                                       DirectNotifyFunction notify, int32_t notifyArg) {
  if (!peerWriteOffset || !peerWriteLength || !peerWriteData) return false;
  _direct = {peerWriteOffset, peerWriteLength, peerWriteData, notify, notifyArg};
  _connected = true;
  return true;
}

void STPTransport::getOutputBufferFields(int32_t** offset, int32_t** length, int32_t** capacity,
                                         char*** data) {
  *offset = &_output.offset;
  *length = &_output.length;
  *capacity = &_output.capacity;
  *data = &_output.data;
}

bool STPTransport::getDirectNotify(DirectNotifyFunction* notify, int32_t* id) const {
  const bool reachable = transports().contains(_id);
  *notify = reachable ? stpDirectNotify : nullptr;
  *id = reachable ? _id : 0;
  return reachable;
}

void STPTransport::makeDirectPair(STPTransport** first, STPTransport** second) {
  *first = new STPTransport;
  *second = new STPTransport;
  wireDirectPair(*first, *second);
}

void STPTransport::wireDirectPair(STPTransport* first, STPTransport* second) {
  const auto readFrom = [](STPTransport* reader, ByteQueue& output) {
    reader->setDirectConnection(&output.offset, &output.length, &output.capacity, &output.data, nullptr, 0);
  };
  readFrom(first, second->_output);
  readFrom(second, first->_output);
}
