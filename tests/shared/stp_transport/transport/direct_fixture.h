#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/direct_host.h"
#include "support/stp_checks.h"
#include "support/transport_pair.h"

// Notes the text of each message that it is offered, and holds those that the rules do not allow.
struct RecordingListener : ResponseListener {
  explicit RecordingListener(STPTransport& source) : transport(source) {}

  bool handleMessage(STPMessage& message, bool soleListener) override {
    if (refuses || !transport.isDeliverable(message)) return false;
    texts.emplace_back(message.textStart());
    wasSole = soleListener;
    if (action) std::function{action}(message);
    return true;
  }
  const char* listenerName() const override { return "recorder"; }
  const char* messageName(const STPMessage&) const override { return ""; }

  STPTransport& transport;
  std::vector<std::string> texts;
  std::function<void(STPMessage&)> action;
  bool refuses = false;
  bool wasSole = false;
};

// A transport whose peer is played by hand, with a listener for ASCII messages from endpoint 1 to 2.
class DirectTransportTest : public BalancedCallsTest {
 protected:
  DirectTransportTest() {
    peer.attach(*transport);
    transport->addMessageListener(1, 2, &listener, STP_TYPE_ASCII);
  }

  static STPMessage request(const char* text, int32_t flags) {
    STPMessage message = STPTransport::newRequestMessage(2, 1, STP_TYPE_ASCII, 7, flags);
    message.appendText(text);
    return message;
  }

  int32_t send(const char* text, int32_t flags) {
    STPMessage message = request(text, flags);
    return transport->sendMessage(message, nullptr, &status);
  }

  DirectHost peer;
  RefPtr<STPTransport> transport = newTransport();
  RecordingListener listener{*transport};
  STPStatus status;
};
