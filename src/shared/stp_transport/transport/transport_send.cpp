// Queuing and sending messages, and the waits for what answers them.
#include <algorithm>

#include "libcxxutil/containers/ref_ptr.h"
#include "stp_transport/transport/call_context.h"
#include "stp_transport/transport/stp_transport.h"

namespace {

// More pending output than this is written at once, not only when somebody waits.
constexpr int32_t kEagerWriteBytes = 0x10000;

}  // namespace

STPMessage STPTransport::newRequestMessage(int32_t srcRN, int32_t dstRN, int32_t type, int32_t id,
                                           int32_t flags) {
  const STPCallContext context = contextForRequest();
  const auto deeper = static_cast<int32_t>(int64_t{context.depth} + 1);  // the peer's word may wrap
  return STPMessage(srcRN, dstRN, type, id, /*replyTo=*/0, flags, context.chain(), deeper);
}

STPMessage STPTransport::newReplyMessage(int32_t srcRN, int32_t dstRN, int32_t replyTo, int32_t flags) {
  const STPCallContext context = currentContext();
  return STPMessage(srcRN, dstRN, STP_TYPE_REPLY, STP_NO_ID, replyTo, flags, context.chain(), context.depth);
}

bool STPTransport::getLastSent(int32_t* type, int32_t* id) const {
  *type = _lastSentType;
  *id = _lastSentId;
  return _hasSent;
}

bool STPTransport::appendOutput(std::span<const char> packet) {
  if (_output.append(packet, paddedPacketBytes(0, static_cast<int32_t>(packet.size())))) return true;
  closeWithError(STPCode::Failed, "[enqueueMessage]: the peer does not take its messages");
  return false;
}

int32_t STPTransport::enqueueMessage(STPMessage& message) {
  const STPPacketHeader& header = message.header();
  if (header.type == STP_TYPE_INVALID) {
    fail(STPCode::WrongState, "[enqueueMessage]: invalid message header");
    return 0;
  }
  if (++_tagCounter == 0) _tagCounter = 1;
  message.setTag(static_cast<int32_t>(_tagCounter));

  int32_t headerBytes = 0;
  int32_t bodyBytes = 0;
  const char* packet = message.bytes(&headerBytes, &bodyBytes);
  if (!appendOutput({packet, packet + headerBytes + bodyBytes})) return 0;
  _hasSent = true;
  _lastSentType = header.type;
  _lastSentId = header.id;

  if (wantsWrite() && _output.length > kEagerWriteBytes) {
    handleWrite();
    if (!_connected) return 0;
  }
  return header.tag;
}

bool STPTransport::notifyPeer() const {
  if (!_direct.notify) return false;
  _direct.notify(_direct.notifyArg);
  return true;
}

bool STPTransport::drainOutput(RetryHandler* retry) {
  const InSendScope inSend;
  handleWrite();
  if (_status.ok() && wantsWrite()) waitUntil(retry, [this] { return !wantsWrite(); });
  if (_status.ok() && wantsWrite()) {
    fail(STPCode::TimedOut, "[sendMessage]: reached timeout while waiting to send message");
  }
  return _status.ok();
}

int32_t STPTransport::sendMessage(STPMessage& message, RetryHandler* retry, STPStatus* status) {
  const RefPtr<STPTransport> keepAlive(this);
  resetStatus();
  int32_t tag = enqueueMessage(message);
  if (tag != 0) {
    enterCall(message.header());
    if (!notifyPeer() && !drainOutput(retry)) tag = 0;
    if (tag == 0 || (message.header().flags & STP_FLAG_ONE_WAY)) leaveCall();
  }
  _status.copyTo(status);
  return tag;
}

int32_t STPTransport::sendMessageNoWait(STPMessage& message, int tries, STPStatus* status) {
  const RefPtr<STPTransport> keepAlive(this);
  resetStatus();
  const int32_t tag = enqueueMessage(message);
  if (tag != 0 && !notifyPeer()) {
    const InSendScope inSend;
    for (; tries > 0 && _status.ok() && wantsWrite(); --tries) handleWrite();
  }
  _status.copyTo(status);
  return tag;
}

std::unique_ptr<STPMessage> STPTransport::awaitResponse(int32_t tag, RetryHandler* retry,
                                                        RetryCondition* condition, STPStatus* status) {
  const RefPtr<STPTransport> keepAlive(this);
  resetStatus();
  std::unique_ptr<STPMessage> reply = takeReply(tag);
  if (!reply) {
    const ExclusiveWaitScope exclusive(currentContext().flags & STP_FLAG_EXCLUSIVE_WAIT);
    _awaitedTags.push_back(tag);
    const auto isDone = [&] {
      reply = takeReply(tag);
      return reply || isClosed();
    };
    waitUntil(retry, isDone, condition);
    std::erase(_awaitedTags, tag);
  }
  if (!reply && _status.ok()) {
    if (isClosed()) {
      fail(STPCode::Closed, "[awaitResponse]: connection closed while waiting to receive response");
    } else {
      fail(STPCode::TimedOut, "[awaitResponse]: reached timeout while waiting to receive response");
    }
  }
  leaveCall();
  _status.copyTo(status);
  return reply;
}

int32_t STPTransport::sendSync(int32_t srcRN, int32_t dstRN) {
  STPMessage marker = newRequestMessage(srcRN, dstRN, STP_TYPE_SYNC, /*id=*/0, /*flags=*/0);
  return enqueueMessage(marker);
}

bool STPTransport::takeSync(int32_t srcRN, int32_t dstRN) {
  return !_syncList.extract({srcRN, dstRN}).empty();
}

void STPTransport::awaitSync(int32_t srcRN, int32_t dstRN, RetryHandler* retry, STPStatus* status) {
  const RefPtr<STPTransport> keepAlive(this);
  resetStatus();
  if (sendSync(srcRN, dstRN) != 0) notifyPeer();

  bool answered = false;
  const auto isDone = [&] {
    answered = answered || takeSync(dstRN, srcRN);
    return answered && !wantsWrite();
  };
  if (_status.ok() && !isDone()) waitUntil(retry, isDone);
  if (_status.ok() && !isDone()) {
    fail(STPCode::TimedOut, "[awaitSync]: reached timeout while waiting to receive sync packet");
  }
  _status.copyTo(status);
}
