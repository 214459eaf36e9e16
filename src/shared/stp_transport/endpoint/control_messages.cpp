// What the control messages share, the exchange of schemas, and synchronisation.
#include "core/messages.h"
#include "stp_transport/endpoint/stp_specclass.h"

STPMessage STPSpecClass::newControlMessage(stp_control_id id, int32_t flags) const {
  return STPTransport::newRequestMessage(_localRN, _remoteRN, STP_TYPE_CONTROL, id, flags);
}

void STPSpecClass::handleControlMessage(STPMessage& message, STPMessage* reply, int32_t id) {
  if (id < CTL_MID_NEGOTIATE || id > CTL_MID_SYNC) return;
  logDirection(/*sending=*/false);
  if (id == CTL_MID_NEGOTIATE) {
    handleNegotiate(message);
  } else if (id == CTL_MID_INTERFACE) {
    handleInterfaceRequest(reply);
  } else {
    handleSync();
  }
}

STPStatus STPSpecClass::awaitFlag(STPTransport& transport, const bool& flag, RetryHandler* retry) {
  constexpr STPStatus kTimedOut{"awaitNegotiate: timed out waiting for reply.", STPCode::TimedOut};
  const ScopedValue inCall(_callDepth, _callDepth + 1);
  const RetryScope wait(retry);
  transport.resetStatus();  // an earlier operation's error is no reason to give up
  while (!flag) {
    if (retry && !retry->retryOp()) return kTimedOut;
    transport.waitStep(retry);
    if (!retry && !transport.getStatus().ok()) return transport.getStatus();

    // The message may be among the held ones, and polling a direct peer ends nothing that holds it.
    if (!retry && !flag && transport.isDirect() && _delayedCount > 0) return kTimedOut;
  }
  return {};
}

void STPSpecClass::requestInterface(RetryHandler* retry, STPStatus* status) {
  const RefPtr<STPSpecClass> keepAlive(this);
  const RefPtr<STPTransport> transport = _transport;
  if (!transport) {
    kNoTransport.copyTo(status);
    return;
  }
  const ScopedValue inCall(_callDepth, _callDepth + 1);
  STPMessage request = newControlMessage(CTL_MID_INTERFACE, STP_FLAG_WANTS_REPLY);
  const int32_t tag = transport->sendMessage(request, retry, status);
  if (tag == 0) return;
  if (const std::unique_ptr<STPMessage> reply = transport->awaitResponse(tag, retry, nullptr, status)) {
    for (AsciiArray messages(*reply, "msgs"); messages.next();) takeSchema(*reply);
    _interfaceReceived = true;
  }
}

void STPSpecClass::takeSchema(STPMessage& reply) {
  const AsciiStruct fields(reply);
  const std::string_view name = reply.getNamedWord("name");
  const auto store = [&reply](PeerMessage& entry) {
    entry.fmt = UTString(reply.getNamedQuotedRaw("fmt"));
    entry.descriptor.fmt = entry.fmt.chars();
  };
  if (const size_t index = sendIndexOf(name); index < _sendTable.size()) {
    store(_sendTable[index]);
  } else if (const auto found = _unknownMessages.find(name); found != _unknownMessages.end()) {
    store(found->second);
  }
}

void STPSpecClass::handleInterfaceRequest(STPMessage* reply) {
  logLine(/*sending=*/false, "RECV: %s: localRN: 0x%x, remoteRN: 0x%x. Got CTL_MID_INTERFACE\n", groupName(),
          _localRN, _remoteRN);
  if (!reply) return;

  reply->beginNamedArray("msgs", receiveCount());
  for (const STPMessageDescriptor& entry : _protocol.receiveTable) {
    reply->beginStruct();
    reply->putNamedWord("name", entry.name);
    reply->putNamedRawQuoted("fmt", entry.fmt);
    reply->endStruct();
  }
  reply->endArray();

  if (!_sendLog) return;
  const STPLogLine line(*_sendLog, this, /*sending=*/true);
  _sendLog->printf("SEND: msgs:(%d)[", receiveCount());
  for (const STPMessageDescriptor& entry : _protocol.receiveTable) {
    _sendLog->printf("{ name:%s fmt:\"%s\"  } ", entry.name, entry.fmt);
  }
  _sendLog->append(" ] ");
}

void STPSpecClass::synchronize(RetryHandler* retry, STPStatus* status) {
  static constexpr STPMessageDescriptor kEntry{
      "__synchronize", "", CTL_MID_SYNC, STPMessageDescriptor::kOneWay | STPMessageDescriptor::kNotLogged};
  const RefPtr<STPSpecClass> keepAlive(this);
  if (!beginSend(kEntry, /*waiting=*/false, nullptr, nullptr, status)) return;

  const RefPtr<STPTransport> transport = _transport;
  STPMessage marker = newControlMessage(CTL_MID_SYNC, STP_FLAG_ONE_WAY);
  logLine(/*sending=*/true, "SEND: %s localRN: 0x%x, remoteRN: 0x%x. Sending CTL_MID_SYNC\n", groupName(),
          _localRN, _remoteRN);
  const bool queued = endSend(kEntry, /*waiting=*/false, retry, nullptr, transport->enqueueMessage(marker));

  const STPStatus result = queued ? awaitFlag(*transport, _syncPending, retry) : transport->getStatus();
  if (result.ok()) _syncPending = false;
  result.copyTo(status);
}

void STPSpecClass::handleSync() {
  logLine(/*sending=*/false, "RECV: %s: localRN 0x%x, remoteRN: 0x%x. Got CTL_MID_SYNC\n", groupName(),
          _localRN, _remoteRN);
  if (std::exchange(_syncPending, true)) {
    const char* warning = "Received synchronize when we already have a pending unhandled synchronize.\n";
    gen_warning(warning);
    logLine(/*sending=*/false, "WARNING: %s", warning);
  }
}
