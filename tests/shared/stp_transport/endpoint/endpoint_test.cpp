#include <gmock/gmock.h>

#include "stp_transport/endpoint/message_listener.h"
#include "support/event_log_host.h"
#include "support/message_capture.h"
#include "support/step_handler.h"
#include "test_endpoint.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

using Endpoint = EndpointTest;

TEST_F(Endpoint, TakesItsNamesAndItsMessagesFromItsPresentTransport) {
  const RefPtr<TestEndpoint> fresh = TestEndpoint::make();
  EXPECT_THAT(fresh->displayName(), StartsWith("Uninitialized STPSpecClass: 0x"));
  EXPECT_STREQ(fresh->receiveTraceName(1), "Test[?,?]::msg_patient");
  EXPECT_STREQ(fresh->sendTraceName(1), "Test[?,?]::send_note");

  endpoint->setTransport(transport.get(), 8, 9, 0);
  EXPECT_STREQ(endpoint->displayName(), "STP__Test [8,9]");
  EXPECT_STREQ(endpoint->receiveTraceName(1), "Test[8,9]::msg_patient");
  EXPECT_STREQ(endpoint->sendTraceName(1), "Test[8,9]::send_note");
  peer.send(Packet{.body = "old "}.bytes() + Packet{.srcRN = 9, .dstRN = 8, .body = "new "}.bytes());
  EXPECT_THAT(endpoint->events, ElementsAre("(", "new=-1", ")"));

  endpoint->setTransport(nullptr, 0, 0, 0);
  EXPECT_EQ(transport->getRefCount(), 1);
}

TEST_F(Endpoint, LooksUpWholeNamesOnly) {
  EXPECT_EQ(endpoint->receiveMessageId("urgent"), 2);
  for (const char* name : {"", "urge", "urgently", "Urgent"}) EXPECT_EQ(endpoint->receiveMessageId(name), -1);
  for (const int32_t id : {-1, 3}) EXPECT_STREQ(endpoint->receiveMessageName(id), "");
  EXPECT_EQ(endpoint->sendMessageId("note"), 1);
  EXPECT_EQ(endpoint->sendMessageId(nullptr), -1);

  const STPSpecClass_HandleMessages listener(*endpoint);
  EXPECT_STREQ(listener.messageName(STPTransport::newRequestMessage(1, 2, 15, 1, 0)), "patient");
  EXPECT_EQ(listener.messageName(STPTransport::newRequestMessage(1, 2, 12, 1, 0)), nullptr);
}

TEST_F(Endpoint, KeepsAnExplicitRetryHandlerOverTheDefault) {
  RetryHandler* own = new StepHandler;
  endpoint->setRetryHandler(own);
  endpoint->setTransport(transport.get(), 0, 0, 0);
  endpoint->assumeNegotiated();
  EXPECT_EQ(endpoint->ask(1), -1);
  EXPECT_EQ(static_cast<StepHandler*>(own)->steps, 3);
  EXPECT_EQ(endpoint->status.code, STPCode::TimedOut);
}

TEST_F(Endpoint, ACallIsTracedAndGoesOutUnderThePeersId) {
  peer.send(negotiationPacket({"ask"}, 40));
  peer.onNotify = [&] {
    peer.answerRequests([&](const Packet& request) {
      EXPECT_EQ(request.id, 40);
      EXPECT_EQ(endpoint->callDepth(), 1);
      return "n:0x2a ";
    });
  };
  EventLogHost log;
  EXPECT_EQ(endpoint->ask(1), 42);

  std::vector<std::string> trace;
  for (const LogRecord& record : log.records()) {
    trace.push_back(std::to_string(record.type) + " " +
                    (record.type < 20 ? record.text : std::to_string(record.value)));
  }
  EXPECT_THAT(trace, ElementsAre("21 55", "18 Test[2,1]::send_ask", "4 SEND: ask: ", "20 55", "19 "));
}

TEST_F(Endpoint, RefusesSendsInTheOrderOfTheReasons) {
  const auto refusal = [&](TestSend index) {
    endpoint->post(index);
    return describe(endpoint->status);
  };
  EventLogHost log;
  EXPECT_EQ(refusal(kNote), "3 Attempted send before negotiation is complete.");
  EXPECT_EQ(refusal(kQuiet), "3 Attempted send before negotiation is complete.");
  EXPECT_THAT(log.messages(kChannel),
              ElementsAre("SEND FAILED: note (Attempted send before negotiation is complete.)"));

  peer.send(negotiationPacket({"ask"}));
  EXPECT_EQ(refusal(kNote), "8 [send]: sending a message the other side does not support");
  transport->close();
  EXPECT_EQ(refusal(kNote), "5 [send]: physical connection is down");
  endpoint->setSendingDown();
  EXPECT_EQ(refusal(kNote), "1 [send]: virtual connection is down");
  endpoint->setTransport(nullptr, 0, 0, 0);
  EXPECT_EQ(refusal(kNote), "3 Attempted send on NULL transport.");
  EXPECT_EQ(peer.notifyCalls, 0);
}

TEST_F(Endpoint, APeerThatAcceptsNamesGetsUnlistedMessagesWithoutAnId) {
  peer.send(Packet{.type = 12, .id = 1, .body = "flags:0x1 "});
  endpoint->post(kNote, /*waiting=*/false);
  EXPECT_EQ(peer.notifyCalls, 0);
  peer.read();
  EXPECT_EQ(peer.packets().at(0).id, -1);
}

TEST_F(Endpoint, WithReceivingDownOnlyOneWayMessagesGoOutButAllAreDelivered) {
  endpoint->assumeNegotiated();
  endpoint->setReceivingDown();
  EXPECT_EQ(endpoint->ask(1), -1);
  EXPECT_EQ(endpoint->status.code, STPCode::Failed);
  endpoint->post(kNote);
  EXPECT_EQ(peer.packets().size(), 1u);

  EventLogHost log;
  endpoint->markConnectionDown();
  endpoint->markConnectionDown();
  peer.send(Packet{.tag = 6, .flags = 0x1, .callContext = -3, .body = "ask "});
  EXPECT_THAT(endpoint->events, ElementsAre("down", "(", "ask=0", ")"));
  EXPECT_THAT(log.messages(kChannel), ElementsAre("Note: Delivering when receiving is down: ask (6,-3)"));
  EXPECT_THAT(peer.received, IsEmpty());
}

TEST_F(Endpoint, AFailedSendIsLoggedAndNotAwaited) {
  endpoint->assumeNegotiated();
  EventLogHost log;
  StepHandler retry;
  STPSend send(*endpoint, kAsk, true, &retry, &status);
  send.openLogLine()->logEnd(endpoint.get(), true);
  STPMessage invalid = send.newRequest(STP_TYPE_INVALID, STP_FLAG_WANTS_REPLY);
  EXPECT_FALSE(send.call(invalid));
  EXPECT_EQ(retry.steps, 0);
  EXPECT_EQ(log.messages(kChannel).back(), "\tFAILED TO SEND: ask, transport indicates error");
}

TEST_F(Endpoint, MarkingTheConnectionDownEndsItsWaits) {
  endpoint->assumeNegotiated();
  StepHandler retry([&] { endpoint->markConnectionDown(); });
  EXPECT_EQ(endpoint->ask(1, &retry), -1);
  EXPECT_EQ(retry.steps, 1);

  EventLogHost log;
  EXPECT_FALSE(IdleConnRetryHandler(endpoint.get(), 10000, 500).retryOp());
  EXPECT_THAT(log.messages("retryOp"), ElementsAre("bool IdleConnRetryHandler::retryOp(): Connection down"));
}

TEST_F(Endpoint, RepliesInTheRequestsChainWhenAReplyIsWanted) {
  endpoint->handler = [](STPMessage&, STPMessage* reply) {
    if (reply) reply->putNamedHex("n", 9);
  };
  peer.send(Packet{.tag = 30, .id = 99, .flags = 0x2, .body = "ask "});
  peer.send(Packet{.tag = 31, .flags = 0x1, .callContext = 0x10002, .depth = 5, .body = "urgent "});
  EXPECT_THAT(endpoint->events, ElementsAre("(", "ask=99", ")", "(", "urgent=2", ")"));
  EXPECT_EQ(peer.received, (Packet{2, 1, 2, 31, -1, -1, 0, 0x10002, 5, "n:0x9 "}.bytes()));
}

TEST_F(Endpoint, CommandsGetTheirActionByNameAndById) {
  peer.send(Packet{.type = 13, .id = -1, .flags = 0x1, .body = "patient __action:0x10 "});
  peer.send(Packet{.type = 13, .id = 2, .flags = 0x1, .body = "urgent __action:0x20 "});
  EXPECT_THAT(endpoint->events, ElementsAre("(", "command=1", ")", "(", "command=2", ")"));
  const std::vector<Packet> replies = peer.packets();
  EXPECT_EQ(replies.at(0).text(), "__ret:0x11 ");
  EXPECT_EQ(replies.at(1).text(), "__ret:0x21 ");
}

TEST_F(Endpoint, MessagesWithoutAHandlerAreAnsweredEmpty) {
  MessageCapture messages;
  peer.send(Packet{.type = 15, .id = 0, .flags = 0x1}.bytes() +
            Packet{.type = 12, .id = 77, .flags = 0x1}.bytes());
  STPMessage odd = STPMessage::incomingAscii("");
  EXPECT_TRUE(endpoint->deliver(odd, 99, 0));
  EXPECT_THAT(messages.texts,
              ElementsAre("unexpected stp binary message", "Unknown STP message type received"));
  EXPECT_EQ(peer.received.size(), 2 * 48u);
}

TEST_F(Endpoint, AHandlerMayReleaseOrDetachItsEndpoint) {
  endpoint->handler = [&](STPMessage&, STPMessage*) {
    endpoint->setTransport(nullptr, 0, 0, 0);
    endpoint.reset();
    EXPECT_EQ(TestEndpoint::alive, 1);
  };
  peer.send(Packet{.flags = 0x1, .body = "ask "}.bytes() + Packet{.flags = 0x1, .body = "ask "}.bytes());
  EXPECT_EQ(peer.packets().size(), 1u);
}

TEST_F(Endpoint, AReplyDoesNotOutliveItsConnection) {
  endpoint->handler = [&](STPMessage&, STPMessage*) { transport->close(); };
  peer.send(Packet{.flags = 0x1, .body = "ask "});
  EXPECT_EQ(*peer.peerLength, 0);
}

TEST_F(Endpoint, ItsTableDecidesWhatAWaitHolds) {
  EventLogHost log;
  {
    const MessageDepthGuard waiting;
    peer.send(Packet{.tag = 5, .callContext = 8, .body = "patient "}.bytes() +
              Packet{.body = "ask "}.bytes() + Packet{.tag = 6, .type = 12, .id = 9}.bytes());
    const ExclusiveWaitScope exclusive(true);
    peer.send(Packet{.body = "urgent "}.bytes() + Packet{.type = 12, .id = 8}.bytes());
    EXPECT_THAT(std::exchange(endpoint->events, {}), ElementsAre("(", "ask=0", ")", "(", "urgent=2", ")"));
    EXPECT_EQ(endpoint->getNumRefs(), 2);
  }
  transport->processIncoming();
  EXPECT_THAT(endpoint->events, ElementsAre("(", "patient=1", ")"));
  EXPECT_THAT(log.messages(kChannel),
              ElementsAre("Note: Delaying delivery of patient (5,8)", "Note: Delaying delivery of N/A (6,0)",
                          "Note: Delivered delayed message patient (5,8)",
                          "Note: Delivered delayed message N/A (6,0)",
                          "Note: Finished delivering all delayed messages on connection"));
}

TEST_F(Endpoint, AHeldMessageKeepsItAliveUntilDelivered) {
  EventLogHost log;
  {
    const MessageDepthGuard waiting;
    peer.send(Packet{.flags = 0x1, .body = "patient "});
  }
  endpoint.reset();
  EXPECT_EQ(TestEndpoint::alive, 1);
  transport->processIncoming();
  EXPECT_EQ(peer.packets().size(), 1u);
  EXPECT_EQ(log.messages(kChannel).back(),
            "Note: Destroying STPSpecClass after delivering last delayed message on connection");
}

TEST_F(Endpoint, MessagesHeldOnATransportThatItLeftDoNotKeepItAlive) {
  const MessageDepthGuard waiting;
  peer.send(Packet{.body = "patient "});
  endpoint->setTransport(nullptr, 0, 0, 0);
  EXPECT_EQ(endpoint->getNumRefs(), 1);
}

TEST(EndpointDeathTest, ANullRetryHandlerIsFatal) {
  EXPECT_EXIT(TestEndpoint::make()->setRetryHandler(nullptr), testing::ExitedWithCode(1),
              HasSubstr("rt != NULL"));
}

}  // namespace
