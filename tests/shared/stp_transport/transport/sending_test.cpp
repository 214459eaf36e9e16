#include <gmock/gmock.h>

#include "direct_fixture.h"
#include "stp_transport/transport/stp_retry_handler.h"
#include "support/event_log_host.h"
#include "support/step_handler.h"
#include "support/wire_bytes.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;

using TransportSending = DirectTransportTest;

TEST_F(TransportSending, WritesTaggedPacketsAndNotifiesOnceForEach) {
  pushCallContext(0x00050009, 3, 0);
  EXPECT_EQ(send("hello", STP_FLAG_ONE_WAY), 2);
  STPMessage reply = STPTransport::newReplyMessage(2, 1, 77, 0);
  EXPECT_EQ(transport->sendMessageNoWait(reply, 1, &status), 3);
  popCallContext();

  EXPECT_EQ(peer.received, words({44, 12, 2, 1, 2, 0, 14, 7, 2, 0x00050009, 4}) + "hello\0\0\0\0\0\0\0"s +
                               words({44, 4, 2, 1, 3, 77, -1, -1, 0, 0x00050009, 3, 0}));
  EXPECT_EQ(peer.notifyCalls, 2);
  EXPECT_FALSE(transport->hasPendingOutput());

  int32_t type = 0, id = 0;
  EXPECT_TRUE(transport->getLastSent(&type, &id));
  EXPECT_EQ(type, -1);
  EXPECT_EQ(id, -1);
}

TEST_F(TransportSending, OutputGrowsWhileThePeerDoesNotRead) {
  const std::string text(20000, 'x');
  for (int i = 0; i < 20; ++i) {
    STPMessage message = request((text + std::to_string(i)).c_str(), 0);
    transport->enqueueMessage(message);
  }
  EXPECT_EQ(peer.notifyCalls, 0);
  EXPECT_TRUE(transport->hasPendingOutput());
  EXPECT_FALSE(transport->wantsWrite());

  peer.read();
  const std::vector<Packet> packets = peer.packets();
  ASSERT_EQ(packets.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(packets[i].text(), text + std::to_string(i));
}

TEST_F(TransportSending, OutputThatWouldPassTwoGibibytesClosesTheConnection) {
  *peer.peerLength = INT32_MAX - 40;  // as if the peer had never read
  EXPECT_EQ(send("one too many", STP_FLAG_ONE_WAY), 0);
  EXPECT_EQ(describe(status), "1 [enqueueMessage]: the peer does not take its messages");
  EXPECT_TRUE(transport->isClosed());
}

TEST_F(TransportSending, RefusesAMessageWithoutATypeAndGoesOn) {
  STPMessage message = STPMessage::outgoingAscii("nameless");
  EXPECT_EQ(transport->sendMessage(message, nullptr, &status), 0);
  EXPECT_EQ(describe(status), "3 [enqueueMessage]: invalid message header");
  EXPECT_EQ(peer.notifyCalls, 0);

  EXPECT_EQ(send("next", STP_FLAG_ONE_WAY), 2);
  EXPECT_EQ(describe(status), "0 ");
}

TEST_F(TransportSending, RepliesThatCameEarlyNeedNoWait) {
  peer.onNotify = [&] { peer.answerRequests([](const Packet& packet) { return "re " + packet.text(); }); };
  const int32_t outer = send("outer", STP_FLAG_WANTS_REPLY);
  const int32_t inner = send("inner", STP_FLAG_WANTS_REPLY);
  EXPECT_EQ(messageDepth(), 2);

  StepHandler retry;
  EXPECT_STREQ(transport->awaitResponse(inner, &retry, nullptr, &status)->textStart(), "re inner");
  EXPECT_STREQ(transport->awaitResponse(outer, &retry, nullptr, &status)->textStart(), "re outer");
  EXPECT_EQ(retry.steps, 0);
}

TEST_F(TransportSending, AWaitWithoutAHandlerReadsTheReplyItself) {
  const int32_t tag = send("ask", STP_FLAG_WANTS_REPLY);
  peer.queue(peer.packets().at(0).reply("answer"));
  EXPECT_STREQ(transport->awaitResponse(tag, nullptr, nullptr, &status)->textStart(), "answer");
}

TEST_F(TransportSending, AWaitTellsWhyItFailed) {
  struct Veto : RetryCondition {
    bool canRetry() override { return false; }
  } veto;
  const auto failure = [&](std::function<void()> step, RetryCondition* condition, int expectedSteps) {
    StepHandler retry(std::move(step));
    peer.attach(*transport);
    EXPECT_FALSE(transport->awaitResponse(send("ask", 0x41), &retry, condition, &status));
    EXPECT_EQ(retry.steps, expectedSteps);
    EXPECT_FALSE(retry.uninstallCondition(&veto));
    return describe(status);
  };
  const char* timedOut = "7 [awaitResponse]: reached timeout while waiting to receive response";
  EXPECT_EQ(failure([] {}, nullptr, 3), timedOut);
  EXPECT_EQ(failure([] {}, &veto, 1), timedOut);
  EXPECT_EQ(failure([&] { transport->close(); }, nullptr, 1),
            "5 [awaitResponse]: connection closed while waiting to receive response");
  EXPECT_EQ(failure(
                [&] {
                  peer.send(words({28, 0}));
                },
                nullptr, 1),
            "1 [handleRead]: remote host sent invalid packet");
}

TEST_F(TransportSending, AHandlersOwnTimeOutDoesNotEndTheWaitAroundIt) {
  listener.action = [&](STPMessage&) {
    StepHandler hopeless;
    EXPECT_FALSE(transport->awaitResponse(send("inner", 0x1), &hopeless, nullptr, nullptr));
  };
  const int32_t tag = send("outer", 0x1);
  const Packet reply = peer.packets().at(0).reply("late");
  peer.queue(Packet{.body = "meanwhile"}.bytes() + reply.bytes());
  EXPECT_TRUE(transport->awaitResponse(tag, nullptr, nullptr, &status));
  EXPECT_THAT(listener.texts, ElementsAre("meanwhile"));
}

TEST_F(TransportSending, ThePeerMayReleaseTheTransportInsideItsNotifyFunction) {
  STPTransport* raw = transport.get();
  peer.onNotify = [&] { transport.reset(); };
  STPMessage message = request("last", STP_FLAG_ONE_WAY);
  EXPECT_EQ(raw->sendMessage(message, nullptr, &status), 2);
  EXPECT_FALSE(STPTransport::anyExists());
}

TEST_F(TransportSending, SyncMarkersAreCountedByTheirEndpoints) {
  peer.send(Packet{.type = 5}.bytes() + Packet{.type = 5}.bytes());
  EXPECT_FALSE(transport->takeSync(2, 1));
  EXPECT_TRUE(transport->takeSync(1, 2));

  StepHandler retry;
  transport->awaitSync(2, 1, &retry, &status);
  EXPECT_EQ(describe(status), "0 ");
  const Packet marker = peer.packets().at(0);
  EXPECT_THAT((std::vector{marker.srcRN, marker.dstRN, marker.type, marker.id, marker.flags}),
              ElementsAre(2, 1, 5, 0, 0));

  transport->awaitSync(2, 1, &retry, &status);
  EXPECT_EQ(describe(status), "7 [awaitSync]: reached timeout while waiting to receive sync packet");
}

TEST_F(TransportSending, TheRetryHandlerLogsWhyItGivesUp) {
  EventLogHost log;
  TimeoutSTPRetryHandler retry(transport.get(), 2500);
  EXPECT_EQ(retry.getLimitMs(), 2500);
  retry.start();
  peer.queue(Packet{.body = "read by the step"});
  retry.waitStep();
  EXPECT_EQ(listener.texts.size(), 1u);
  EXPECT_TRUE(retry.retryOp());

  STPMessage invalid = STPMessage::outgoingAscii("");
  transport->enqueueMessage(invalid);
  EXPECT_FALSE(retry.retryOp());
  transport->close();
  EXPECT_FALSE(retry.retryOp());
  EXPECT_FALSE(STPRetryHandler().retryOp());
  EXPECT_THAT(
      log.messages("retryOp"),
      ElementsAre(
          "bool STPRetryHandler::retryOp(): Transport error: [enqueueMessage]: invalid message header",
          "bool STPRetryHandler::retryOp(): Transport dead",
          "bool STPRetryHandler::retryOp(): Transport dead"));
}

TEST(DirectPair, EachSideReadsWhenServicedAndClosesWhenTheOtherIsGone) {
  STPTransport *first, *second;
  STPTransport::makeDirectPair(&first, &second);
  first->sendSync(1, 2);
  second->sendSync(2, 1);
  EXPECT_TRUE(second->wantsRead());
  first->serviceOnce(0);
  second->serviceOnce(0);
  EXPECT_FALSE(second->wantsRead());
  EXPECT_TRUE(first->takeSync(2, 1));
  EXPECT_TRUE(second->takeSync(1, 2));

  DirectNotifyFunction notify;
  int32_t id;
  ASSERT_TRUE(first->getDirectNotify(&notify, &id));
  first->release();
  notify(id);

  STPStatus status;
  second->serviceOnce(0, &status);
  EXPECT_EQ(describe(status), "1 [serviceOnce]: not bound and not listening.");
  second->release();
}

}  // namespace
