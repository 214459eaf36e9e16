// How an endpoint delivers a message to its handler, or holds it.
#include <optional>

#include "core/event_log.h"
#include "core/messages.h"
#include "stp_transport/endpoint/foreground.h"
#include "stp_transport/endpoint/stp_specclass.h"
#include "stp_transport/transport/call_context.h"

namespace {

// The header flags by which the receiver's own table tells the delivery rules how to treat a message.
int32_t deliveryFlags(int32_t type, int32_t id, const STPMessageDescriptor* entry) {
  static_assert(STPMessageDescriptor::kHoldWhileNested == STP_FLAG_HOLD_NESTED &&
                STPMessageDescriptor::kAlwaysDeliver == STP_FLAG_DELIVER_NESTED);
  constexpr int32_t kLastUrgentControlId = 8;
  if (type == STP_TYPE_CONTROL) {
    return id <= kLastUrgentControlId ? STP_FLAG_DELIVER_NESTED : STP_FLAG_HOLD_NESTED;
  }
  return entry ? entry->flags & (STP_FLAG_HOLD_NESTED | STP_FLAG_DELIVER_NESTED) : 0;
}

}  // namespace

bool STPSpecClass::deliver(STPMessage& message, int32_t type, int32_t id) {
  const RefPtr<STPSpecClass> keepAlive(this);  // the handler may drop the last other reference
  if ((type == STP_TYPE_COMMAND || type == STP_TYPE_ASCII) && id == STP_NO_ID) {
    id = message.header().id = receiveMessageId(message.peekWord());
  }
  const STPMessageDescriptor* entry = receiveEntry(type, id);
  message.header().flags |= deliveryFlags(type, id, entry);

  if (!_transport->isDeliverable(message)) {
    hold(message, entry);
    return false;
  }
  if (!_receivingUp) note("Note: Delivering when receiving is down: %s (%d,%d)", entry, message);
  if (entry && (entry->flags & STPMessageDescriptor::kReleasesForeground)) os_release_foreground_window();
  handleAndReply(message, type, id);
  if (message.delayed() && _delayedCount > 0) finishDelayed(message, entry);
  return true;
}

const STPMessageDescriptor* STPSpecClass::receiveEntry(int32_t type, int32_t id) const {
  return type != STP_TYPE_CONTROL && id >= 0 && id < receiveCount() ? &_protocol.receiveTable[id] : nullptr;
}

void STPSpecClass::note(const char* format, const STPMessageDescriptor* entry,
                        const STPMessage& message) const {
  const STPPacketHeader& header = message.header();
  pelmar_log_printf(displayName(), format, entry ? entry->name : "N/A", header.tag, header.callContext);
}

// All held messages together keep one reference to the endpoint.
void STPSpecClass::hold(STPMessage& message, const STPMessageDescriptor* entry) {
  note("Note: Delaying delivery of %s (%d,%d)", entry, message);
  message.setDelayed();
  if (++_delayedCount == 1) _heldMessagesReference = RefPtr<STPSpecClass>(this);
}

void STPSpecClass::finishDelayed(const STPMessage& message, const STPMessageDescriptor* entry) {
  note("Note: Delivered delayed message %s (%d,%d)", entry, message);
  if (--_delayedCount > 0) return;
  _heldMessagesReference.reset();
  const bool onlyThisDeliveryIsLeft = refCount() == 1;
  pelmar_log_message(displayName(),
                     onlyThisDeliveryIsLeft
                         ? "Note: Destroying STPSpecClass after delivering last delayed message on connection"
                         : "Note: Finished delivering all delayed messages on connection");
}

void STPSpecClass::discardHeldMessages() {
  if (_transport) _transport->discardDeferredMessages(_remoteRN, _localRN);
  _delayedCount = 0;
  _heldMessagesReference.reset();
}

void STPSpecClass::handleAndReply(STPMessage& message, int32_t type, int32_t id) {
  const RefPtr<STPTransport> transport = _transport;  // the handler may change it
  const STPPacketHeader& header = message.header();
  const CallScope call(header);

  std::optional<STPMessage> reply;
  if (header.flags & STP_FLAG_WANTS_REPLY) {
    reply = STPTransport::newReplyMessage(_localRN, _remoteRN, header.tag, /*flags=*/0);
  }
  runHandler(message, reply ? &*reply : nullptr, type, id);

  if (reply && _sendingUp && !transport->isClosed()) {
    constexpr int kWriteTries = 2;
    logDirection(/*sending=*/true);
    transport->sendMessageNoWait(*reply, kWriteTries, nullptr);
  }
}

void STPSpecClass::runHandler(STPMessage& message, STPMessage* reply, int32_t type, int32_t id) {
  const ScopedValue inCall(_callDepth, _callDepth + 1);
  switch (type) {
    case STP_TYPE_CONTROL:
      handleControlMessage(message, reply, id);
      break;
    case STP_TYPE_COMMAND:
      runCommand(message, reply, id);
      break;
    case STP_TYPE_ASCII:
    case STP_TYPE_BINARY:
      enterHandler();
      logDirection(/*sending=*/false);
      if (type == STP_TYPE_ASCII) {
        handleAsciiMessage(message, reply, id);
      } else {
        handleBinaryMessage(message, reply, id);
      }
      leaveHandler();
      break;
    default:
      gen_warning("Unknown STP message type received");
  }
}

void STPSpecClass::runCommand(STPMessage& message, STPMessage* reply, int32_t id) {
  message.peekWord();  // the fields begin behind the name
  const int32_t action = message.getNamedInt("__action");
  enterHandler();
  const uint8_t result = handleCommand(message, reply, id, action);
  leaveHandler();
  if (reply) reply->putNamedHex("__ret", result);
}

void STPSpecClass::handleAsciiMessage(STPMessage&, STPMessage*, int32_t) {
  gen_warning("unexpected stp ascii message");
}

void STPSpecClass::handleBinaryMessage(STPMessage&, STPMessage*, int32_t) {
  gen_warning("unexpected stp binary message");
}

uint8_t STPSpecClass::handleCommand(STPMessage&, STPMessage*, int32_t, int32_t) {
  gen_warning("unexpected stp command message");
  return 0;
}
