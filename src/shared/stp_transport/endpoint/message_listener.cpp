#include "stp_transport/endpoint/message_listener.h"

STPSpecClass_HandleMessages::STPSpecClass_HandleMessages(STPSpecClass& endpoint) : _endpoint(endpoint) {
  for (const int32_t type : {STP_TYPE_CONTROL, STP_TYPE_COMMAND, STP_TYPE_ASCII, STP_TYPE_BINARY}) {
    endpoint.transport()->addMessageListener(endpoint.remoteRN(), endpoint.localRN(), this, type);
  }
}

STPSpecClass_HandleMessages::~STPSpecClass_HandleMessages() {
  _endpoint.transport()->removeMessageListener(this);
}

bool STPSpecClass_HandleMessages::handleMessage(STPMessage& message, bool /*soleListener*/) {
  return _endpoint.deliver(message, message.header().type, message.header().id);
}

const char* STPSpecClass_HandleMessages::messageName(const STPMessage& message) const {
  const STPPacketHeader& header = message.header();
  if (header.type != STP_TYPE_ASCII && header.type != STP_TYPE_BINARY) return nullptr;
  return _endpoint.receiveMessageName(header.id);
}
