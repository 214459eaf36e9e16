// Transports that are connected over the loopback interface.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "libcxxutil/containers/ref_ptr.h"
#include "libcxxutil/events/idle_retry_handler.h"
#include "stp_transport/transport/stp_transport.h"
#include "support/patience.h"
#include "support/stp_checks.h"
#include "support/transport_pair.h"

constexpr const char* kLoopback = "127.0.0.1";

MATCHER_P2(IsStatus, code, message, "") {
  *result_listener << static_cast<int>(arg.code) << " " << arg.message;
  return arg.code == code && std::string(arg.message) == message;
}

// Returns the port.
inline int startListening(STPTransport& transport) {
  int port = 0;
  transport.startListenOnFD(STPTransport::getListenSocket(&port, nullptr, /*loopbackOnly=*/true), nullptr);
  return port;
}

struct SocketLink {
  SocketLink() {
    client->connect(kLoopback, startListening(*server), nullptr);
    server->serviceOnce(kForEverMs);
    EXPECT_TRUE(server->tryAccept(/*closeListen=*/true, nullptr));
  }

  RefPtr<STPTransport> client = newTransport();
  RefPtr<STPTransport> server = newTransport();
};

// Queues a one-way message from endpoint 1 whose body is `text`.
inline void queueText(STPTransport& transport, const std::string& text, int32_t dstRN = 2) {
  STPMessage message = STPTransport::newRequestMessage(1, dstRN, STP_TYPE_ASCII, 0, STP_FLAG_ONE_WAY);
  message.appendText(text.c_str());
  EXPECT_NE(transport.enqueueMessage(message), 0);
}

// Collects those texts, as the delivery rules allow.
class TextSink : public ResponseListener, Pinned {
 public:
  explicit TextSink(STPTransport& transport, int32_t dstRN = 2) : _transport(&transport) {
    transport.addMessageListener(1, dstRN, this, STP_TYPE_ASCII);
  }
  ~TextSink() override { _transport->removeMessageListener(this); }

  bool handleMessage(STPMessage& message, bool) override {
    if (!_transport->isDeliverable(message)) return false;
    texts.emplace_back(message.textStart());
    return true;
  }
  const char* listenerName() const override { return "sink"; }
  const char* messageName(const STPMessage&) const override { return "text"; }

  std::vector<std::string> texts;

 private:
  const RefPtr<STPTransport> _transport;
};

// A text in which no piece can be lost, doubled or moved unnoticed.
inline std::string countingText(size_t bytes) {
  std::string text;
  for (size_t number = 0; text.size() < bytes; ++number) text += std::to_string(number) + ' ';
  return text;
}

inline void runEventLoopUntil(auto isDone) {
  while (!isDone()) runWaitPasses(*IdleNotifier::getGlobal(), kForEverMs);
}
