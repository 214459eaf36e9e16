#pragma once

#include <functional>
#include <string>
#include <vector>

#include "stp_transport/endpoint/stp_send.h"
#include "support/direct_host.h"
#include "support/stp_checks.h"
#include "support/transport_pair.h"

inline constexpr const char* kTestTags[] = {"alpha", "beta", "gamma"};
inline constexpr STPMessageDescriptor kTestReceives[] = {
    {"ask", "n:%num% | n:%num% ", 0, 0x1},
    {"patient", "", 1, 0x4},
    {"urgent", "text:%str% ", 2, 0x10},
};
inline constexpr STPMessageDescriptor kTestSends[] = {
    {"ask", "mine", 0, 0x1},
    {"note", "mine", 1, 0x2},
    {"quiet", "mine", 2, 0x102},
};
enum TestSend { kAsk, kNote, kQuiet };

// An endpoint of a small protocol. It notes what happens to it, and its handler is the test's.
class TestEndpoint : public STPSpecClass {
 public:
  static RefPtr<TestEndpoint> make() { return RefPtr<TestEndpoint>::adopt(new TestEndpoint); }

  // Calls the peer's "ask"; -1 without a reply.
  int ask(int n, RetryHandler* retry = nullptr) {
    STPSend send(*this, kAsk, true, retry, &status);
    if (!send.accepted()) return -1;
    if (STPLog* log = send.openLogLine()) log->logEnd(this, true);
    STPMessage request = send.newRequest(STP_TYPE_ASCII, STP_FLAG_WANTS_REPLY | STP_FLAG_EXCLUSIVE_WAIT);
    request.putWord("ask");
    request.putNamedHex("n", n);
    const auto reply = send.call(request);
    return reply ? reply->getNamedInt("n") : -1;
  }

  void post(TestSend index, bool waiting = true) {
    STPSend send(*this, index, waiting, nullptr, &status);
    if (!send.accepted()) return;
    if (STPLog* log = send.openLogLine()) log->logEnd(this, true);
    STPMessage request = send.newRequest(STP_TYPE_ASCII, STP_FLAG_ONE_WAY);
    send.post(request);
  }

  STPStatus status;
  std::vector<std::string> events;
  std::function<void(STPMessage& message, STPMessage* reply)> handler;
  static inline int alive = 0;

 private:
  TestEndpoint() : STPSpecClass({"Test", "tester", "7", 0, kTestTags, kTestReceives, kTestSends}) { ++alive; }
  ~TestEndpoint() override { --alive; }

  int32_t defaultLocalRN() const override { return 2; }
  int32_t defaultRemoteRN() const override { return 1; }
  void connectionDown() override { events.emplace_back("down"); }
  void enterHandler() override { events.emplace_back("("); }
  void leaveHandler() override { events.emplace_back(")"); }

  void handleAsciiMessage(STPMessage& message, STPMessage* reply, int32_t id) override {
    events.push_back(std::string(message.getWord()) + "=" + std::to_string(id));
    if (handler) std::function{handler}(message, reply);
  }

  uint8_t handleCommand(STPMessage&, STPMessage*, int32_t id, int32_t action) override {
    events.push_back("command=" + std::to_string(id));
    return static_cast<uint8_t>(action + 1);
  }
};

// An endpoint whose peer is played by hand.
class EndpointTest : public BalancedCallsTest {
 protected:
  EndpointTest() {
    peer.attach(*transport);
    endpoint->setTransport(transport.get(), 0, 0, /*traceId=*/55);
  }

  void TearDown() override {
    BalancedCallsTest::TearDown();
    if (endpoint) {
      EXPECT_EQ(endpoint->callDepth(), 0);
    }
    endpoint.reset();
    EXPECT_EQ(TestEndpoint::alive, 0);
    EXPECT_EQ(transport->getRefCount(), 1);
  }

  static constexpr const char* kChannel = "STP__Test [2,1]";

  DirectHost peer;
  RefPtr<STPTransport> transport = newTransport();
  RefPtr<TestEndpoint> endpoint = TestEndpoint::make();
  STPStatus status;
};
