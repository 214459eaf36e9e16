// Two endpoints on a TCP connection, with nothing but the event loop to move their bytes.
#include <gmock/gmock.h>

#include "shared/libcxxutil/events/scripted_listeners.h"
#include "shared/stp_transport/transport/socket_link.h"
#include "stp_transport/endpoint/ascii_fields.h"
#include "stp_transport/endpoint/endpoint_retry.h"
#include "stp_transport/endpoint/field_calls.h"
#include "stp_transport/transport/stp_socket_listener.h"

namespace {

constexpr STPMessageDescriptor kReceived[] = {
    {"triangle", "n:%u4% ", 0, STPMessageDescriptor::kExpectsReply}};
constexpr STPMessageDescriptor kSent[] = {{"triangle", "", 0, STPMessageDescriptor::kExpectsReply}};

// Adds up 1 to n, by asking its peer for all but the last term.
class Adder : public STPSpecClass {
 public:
  Adder(const char* side, STPTransport* transport, int32_t localRN, int32_t remoteRN)
      : STPSpecClass({"Adder", side, "1", 0, {}, kReceived, kSent}) {
    setTransport(transport, localRN, remoteRN, 0);
    setRetryHandler(new IdleConnRetryHandler(this, kPatienceMs, /*stepMs=*/500));
  }

  uint32_t askPeer(uint32_t n, STPStatus* status) {
    uint32_t sum = 0;
    callPeer<AsciiEncoding>(*this, {0, STP_FLAG_WANTS_REPLY, nullptr, status}, in("n", n), out("sum", &sum));
    return sum;
  }

  bool hangsUpAtZero = false;

 private:
  int32_t defaultLocalRN() const override { return 1; }
  int32_t defaultRemoteRN() const override { return 2; }

  void handleAsciiMessage(STPMessage& message, STPMessage* reply, int32_t id) override {
    EXPECT_EQ(message.getWord(), "triangle");
    IncomingCall<AsciiEncoding>(*this, id, message, reply).serve(&Adder::triangle, "n", "sum");
  }

  void triangle(uint32_t n, uint32_t* sum) {
    if (n > 0) *sum = n + askPeer(n - 1, nullptr);
    if (n == 0 && hangsUpAtZero) transport()->close();
  }
};

class OverASocket : public BalancedCallsTest, protected SocketLink {
 protected:
  OverASocket() {
    left->sendNegotiate(/*waiting=*/false, nullptr, nullptr);
    right->negotiate(right->retryHandler(), &status);
    left->awaitTags(left->retryHandler(), &status);
  }

  ~OverASocket() override {
    for (const auto& endpoint : {left.get(), right.get()}) {
      EXPECT_EQ(endpoint->getNumRefs(), 1);
      EXPECT_EQ(endpoint->transport()->getRefCount(), 3);  // the link, the listener and the endpoint
    }
  }

  const STPSocketListener clientListener{client.get()};
  const STPSocketListener serverListener{server.get()};
  const RefPtr<Adder> left = RefPtr<Adder>::adopt(new Adder("left", client.get(), 1, 2));
  const RefPtr<Adder> right = RefPtr<Adder>::adopt(new Adder("right", server.get(), 2, 1));
  STPStatus status;
};

}  // namespace

TEST_F(OverASocket, EndpointsNegotiateAndFetchEachOthersSchemas) {
  EXPECT_STREQ(left->peerName(), "right");
  EXPECT_STREQ(right->peerName(), "left");
  for (const auto& endpoint : {left, right}) {
    endpoint->requestInterface(endpoint->retryHandler(), &status);
    EXPECT_THAT(status, IsStatus(STPCode::Ok, ""));
    EXPECT_STREQ(endpoint->findSendEntry("triangle")->fmt, "n:%u4% ");
  }
}

TEST_F(OverASocket, CallsNestBackAndForth) {
  EXPECT_EQ(left->askPeer(10, &status), 55u);
  EXPECT_EQ(right->askPeer(3, &status), 6u);
  EXPECT_THAT(status, IsStatus(STPCode::Ok, ""));
}

TEST_F(OverASocket, EndpointsSynchronise) {
  IdleNotifier& notifier = *IdleNotifier::getGlobal();
  Journal journal;
  ScriptedTimer later(journal, "right begins");
  later.action = [&] {
    notifier.removeTimer(&later);
    right->synchronize(right->retryHandler(), &status);
    EXPECT_THAT(status, IsStatus(STPCode::Ok, ""));
  };
  notifier.addTimer(&later, 30);

  left->synchronize(left->retryHandler(), &status);
  EXPECT_THAT(status, IsStatus(STPCode::Ok, ""));
  EXPECT_THAT(journal, testing::ElementsAre("right begins"));
}

TEST_F(OverASocket, AHangUpInTheInnermostCallEndsEveryWait) {
  right->hangsUpAtZero = true;
  EXPECT_EQ(left->askPeer(4, &status), 0u);
  EXPECT_EQ(status.code, STPCode::Closed) << status.message;
}
