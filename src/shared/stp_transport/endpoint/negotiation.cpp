// Each side tells the other its tags and the messages that it receives, with its own numbers for them.
#include <utility>

#include "core/memory.h"
#include "stp_transport/endpoint/stp_specclass.h"

namespace {

void writeTables(STPMessage& message, const STPProtocol& protocol) {
  message.putNamedWord("name", protocol.side);
  message.putNamedString("vstamp", protocol.vstamp);
  message.putNamedHex("flags", protocol.flags);

  message.beginNamedArray("tags", static_cast<int32_t>(protocol.tagNames.size()));
  for (const char* tag : protocol.tagNames) message.putWord(tag);
  message.endArray();

  message.beginNamedArray("msgs", static_cast<int32_t>(protocol.receiveTable.size()));
  for (const STPMessageDescriptor& entry : protocol.receiveTable) {
    message.beginStruct();
    message.putNamedHex("id", entry.id);
    message.putNamedWord("name", entry.name);
    message.putNamedHex("flags", entry.flags);
    message.endStruct();
  }
  message.endArray();
}

struct OfferedMessage {
  int32_t id;
  std::string_view name;
  int32_t flags;
};

OfferedMessage readOfferedMessage(STPMessage& message) {
  const AsciiStruct entry(message);
  return {message.getNamedInt("id"), message.getNamedWord("name"), message.getNamedInt("flags")};
}

}  // namespace

void STPSpecClass::negotiate(RetryHandler* retry, STPStatus* status) {
  const RefPtr<STPSpecClass> keepAlive(this);
  STPStatus result;
  sendNegotiate(/*waiting=*/true, retry, &result);
  if (result.ok()) awaitTags(retry, &result);
  result.copyTo(status);
}

void STPSpecClass::sendNegotiate(bool waiting, RetryHandler* /*retry*/, STPStatus* status) {
  const RefPtr<STPSpecClass> keepAlive(this);
  STPStatus result;
  if (!_transport) {
    result = {"[sendNegotiate]: cannot send with NULL transport", STPCode::WrongState};
  } else if (!_sendingUp) {
    result = {"[sendNegotiate]: virtual connection is down", STPCode::Failed};
  } else {
    STPMessage message = newControlMessage(CTL_MID_NEGOTIATE, STP_FLAG_ONE_WAY);
    writeTables(message, _protocol);
    if (waiting) {
      const ScopedValue inCall(_callDepth, _callDepth + 1);
      _transport->sendMessageNoWait(message, /*tries=*/1, &result);
    } else if (_transport->enqueueMessage(message) == 0) {
      result = _transport->getStatus();
    }
  }
  result.copyTo(status);
}

void STPSpecClass::awaitTags(RetryHandler* retry, STPStatus* status) {
  const RefPtr<STPSpecClass> keepAlive(this);
  STPStatus result;
  if (!_transport) {
    result = {"[awaitTags]: cannot receive tags on NULL transport", STPCode::WrongState};
  } else if (!_receivingUp) {
    result = {"[awaitTags]: virtual connection is down", STPCode::Failed};
  } else {
    // The peer's message may have come before this endpoint listened.
    const RefPtr<STPTransport> transport = _transport;
    transport->takeQueuedMessage(_remoteRN, _localRN, STP_TYPE_CONTROL);
    result = awaitFlag(*transport, _negotiated, retry);
  }
  result.copyTo(status);
}

void STPSpecClass::assumeNegotiated() {
  for (size_t i = 0; i < _tagMap.size(); ++i) _tagMap[i] = static_cast<int32_t>(i);
  for (size_t i = 0; i < _sendTable.size(); ++i) _sendTable[i].descriptor.id = static_cast<int32_t>(i);
  _negotiated = true;
}

void STPSpecClass::handleNegotiate(STPMessage& message) {
  _peerName = UTString(message.getNamedWord("name"));
  _peerVstamp = GenPtr<char>(message.getNamedString("vstamp")).get();
  _peerFlags = message.getNamedInt("flags");
  logLine(/*sending=*/false,
          "RECV: CTL_MID_NEGOTIATE from service %s. localRN: 0x%x, remoteRN: 0x%x: "
          "name: \"%s\", vstamp: \"%s\", flags: %d\n",
          groupName() ? groupName() : "NULL groupName", _localRN, _remoteRN, peerName(), peerVstamp(),
          _peerFlags);
  mergeTags(message);
  mergeMessages(message);
  _negotiated = true;
}

void STPSpecClass::mergeTags(STPMessage& message) {
  const std::span<const char* const> names = _protocol.tagNames;
  size_t own = 0;
  for (AsciiArray tags(message, "tags"); tags.next();) {
    const std::string_view tag = message.getWord();
    while (own < names.size() && names[own] < tag) ++own;
    if (own < names.size() && names[own] == tag) _tagMap[own] = tags.index();
  }
}

void STPSpecClass::mergeMessages(STPMessage& message) {
  for (PeerMessage& entry : _sendTable) entry.descriptor.id = STP_NO_ID;
  PeerMessages earlier = std::exchange(_unknownMessages, {});

  auto own = _sendTable.begin();
  for (AsciiArray messages(message, "msgs"); messages.next();) {
    const OfferedMessage offered = readOfferedMessage(message);
    if (offered.name.empty()) continue;
    while (own != _sendTable.end() && own->descriptor.name < offered.name) ++own;
    const bool known = own != _sendTable.end() && own->descriptor.name == offered.name;
    STPMessageDescriptor& entry = known ? (own++)->descriptor : unknownMessage(offered.name, earlier);
    entry.id = offered.id;
    entry.flags = offered.flags;
  }
}

STPMessageDescriptor& STPSpecClass::unknownMessage(std::string_view name, PeerMessages& earlier) {
  _unknownMessages.insert(earlier.extract(name));

  // The key and the descriptor point into the entry's own copy of the name.
  const UTString copy(name);
  const PeerMessage entry{{copy.chars(), nullptr, STP_NO_ID, 0}, copy, {}};
  return _unknownMessages.try_emplace(copy.view(), entry).first->second.descriptor;
}
