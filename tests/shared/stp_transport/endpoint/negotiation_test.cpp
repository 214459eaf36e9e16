#include <gmock/gmock.h>

#include "support/allocation_tracker.h"
#include "support/event_log_host.h"
#include "support/message_capture.h"
#include "support/step_handler.h"
#include "test_endpoint.h"

namespace {

using testing::ElementsAre;

class Negotiation : public EndpointTest {
 protected:
  void receive(const std::string& body) {
    peer.send(Packet{.type = 12, .id = 1, .flags = 0x2, .body = body});
  }

  std::vector<int32_t> sendIds() const {
    return {endpoint->sendEntry(kAsk).id, endpoint->sendEntry(kNote).id, endpoint->sendEntry(kQuiet).id};
  }
  std::vector<int32_t> tags() const {
    return {endpoint->peerTag(0), endpoint->peerTag(1), endpoint->peerTag(2)};
  }
};

TEST_F(Negotiation, SendsItsTablesAndTakesThePeers) {
  EventLogHost log;
  peer.queue(Packet{.type = 12,
                    .id = 1,
                    .body = "name:other vstamp:\"v 2\" flags:0x10 tags:(0x4 )[ aa alpha delta gamma  ] "
                            "msgs:(0x4 )[ { id:0x5 name:ask flags:0x1  } { id:0x6 name:extra flags:0x2  } "
                            "{ id:0x7 name:quiet flags:0x2  } { id:0x8 name:zeal flags:0x1  }  ] "});
  endpoint->negotiate(nullptr, &status);
  EXPECT_EQ(describe(status), "0 ");

  const Packet sent = peer.packets().at(0);
  EXPECT_THAT((std::vector{sent.srcRN, sent.dstRN, sent.type, sent.id, sent.flags}),
              ElementsAre(2, 1, 12, 1, 2));
  EXPECT_EQ(sent.text(),
            "name:tester vstamp:\"7\" flags:0x0 tags:(0x3 )[ alpha beta gamma  ] msgs:(0x3 )[ "
            "{ id:0x0 name:ask flags:0x1  } { id:0x1 name:patient flags:0x4  } "
            "{ id:0x2 name:urgent flags:0x10  }  ] ");

  EXPECT_THAT(tags(), ElementsAre(1, -1, 3));
  EXPECT_THAT(sendIds(), ElementsAre(5, -1, 7));
  EXPECT_EQ(endpoint->sendEntry(kQuiet).flags, 0x2);
  EXPECT_EQ(endpoint->findSendEntry("extra")->id, 6);
  EXPECT_EQ(endpoint->findSendEntry("zeal")->flags, 0x1);
  EXPECT_EQ(endpoint->findSendEntry("zea"), nullptr);
  EXPECT_THAT(log.messages(kChannel),
              ElementsAre("RECV: CTL_MID_NEGOTIATE from service Test. localRN: 0x2, remoteRN: 0x1: "
                          "name: \"other\", vstamp: \"v 2\", flags: 16"));
}

TEST_F(Negotiation, TrustsNeitherCountsNorOrderNorSyntax) {
  const std::pair<const char*, std::vector<int32_t>> cases[] = {
      {"", {-1, -1, -1}},
      {"tags:(0x7fffffff )[ ] msgs:(0x7fffffff )[ { id:4 name:note } ] ", {-1, 4, -1}},
      {"msgs:(-1 )[ { id:4 name:note } ] ", {-1, -1, -1}},
      {"msgs:(1 )[ { id:3 name:ask } { id:4 name:note } ] ", {3, -1, -1}},
      {"msgs:(2 )[ { id:4 name:note } { id:3 name:ask } ] ", {-1, 4, -1}},
      {"msgs:(3 )[ { id:2 } { id:3 name:ask } { id:4 name:note", {3, 4, -1}},
      {"msgs:(0x7fffffff )[ junk { id:3 name:ask } ] ", {-1, -1, -1}},
      {"vstamp:\"open tags:(0x7fffffff )[", {-1, -1, -1}},
  };
  for (const auto& [body, ids] : cases) {
    receive(body);
    EXPECT_TRUE(endpoint->isNegotiated());
    EXPECT_EQ(sendIds(), ids) << body;
  }
}

TEST_F(Negotiation, ARepeatedOneTakesNoMoreMemory) {
  const AllocationTracker tracker;
  peer.send(negotiationPacket({"ask", "extra", "gone"}));
  const STPMessageDescriptor* extra = endpoint->findSendEntry("extra");
  const size_t blocks = tracker.liveBlocks();
  for (int i = 0; i < 3; ++i) peer.send(negotiationPacket({"ask", "extra", "new" + std::to_string(i)}, 10));
  EXPECT_EQ(tracker.liveBlocks(), blocks);
  EXPECT_EQ(extra->id, 11);
  EXPECT_EQ(endpoint->findSendEntry("gone"), nullptr);
}

TEST_F(Negotiation, ANestedOneDoesNotWaitForAMessageThatItHoldsItself) {
  {
    const MessageDepthGuard nested;
    peer.queue(Packet{.replyTo = 9, .type = -1});
    peer.queue(negotiationPacket());
    endpoint->negotiate(nullptr, &status);
    EXPECT_EQ(describe(status), "7 awaitNegotiate: timed out waiting for reply.");
  }
  endpoint->negotiate(nullptr, &status);
  EXPECT_TRUE(status.ok() && endpoint->isNegotiated());
}

TEST_F(Negotiation, AMessageThatCameBeforeTheEndpointIsFound) {
  endpoint->setTransport(nullptr, 0, 0, 0);
  peer.send(negotiationPacket());
  endpoint->setTransport(transport.get(), 0, 0, 0);
  StepHandler retry;
  endpoint->awaitTags(&retry, &status);
  EXPECT_TRUE(endpoint->isNegotiated());
}

TEST_F(Negotiation, ALocalOneMapsEverythingToItself) {
  receive("");
  endpoint->negotiateLocal(nullptr);
  EXPECT_THAT(tags(), ElementsAre(0, 1, 2));
  EXPECT_THAT(sendIds(), ElementsAre(0, 1, 2));
}

TEST_F(Negotiation, TellsWhyItFailed) {
  const auto failure = [&](RetryHandler* retry) {
    endpoint->negotiate(retry, &status);
    EXPECT_FALSE(endpoint->isNegotiated());
    return describe(status);
  };
  StepHandler retry;
  EXPECT_EQ(failure(&retry), "7 awaitNegotiate: timed out waiting for reply.");
  peer.queue("not a packet");
  EXPECT_EQ(failure(nullptr), "1 [handleRead]: remote host sent invalid packet");
  endpoint->setReceivingDown();
  EXPECT_EQ(failure(nullptr), "1 [awaitTags]: virtual connection is down");
  endpoint->setSendingDown();
  EXPECT_EQ(failure(nullptr), "1 [sendNegotiate]: virtual connection is down");
  endpoint->setTransport(nullptr, 0, 0, 0);
  EXPECT_EQ(failure(nullptr), "3 [sendNegotiate]: cannot send with NULL transport");
  endpoint->awaitTags(nullptr, &status);
  EXPECT_EQ(describe(status), "3 [awaitTags]: cannot receive tags on NULL transport");
  endpoint->requestInterface(nullptr, &status);
  EXPECT_EQ(describe(status), "3 Attempted send on NULL transport.");
}

using ControlMessages = EndpointTest;

TEST_F(ControlMessages, TheSchemasAreSentOnRequest) {
  EventLogHost log;
  peer.send(Packet{.type = 12, .id = 2, .flags = 0x1});
  const std::string list =
      "{ name:ask fmt:\"n:%num% | n:%num% \"  } { name:patient fmt:\"\"  } "
      "{ name:urgent fmt:\"text:%str% \"  }  ] ";
  EXPECT_EQ(peer.packets().at(0).text(), "msgs:(0x3 )[ " + list);
  EXPECT_THAT(log.messages(kChannel),
              ElementsAre("RECV: Test: localRN: 0x2, remoteRN: 0x1. Got CTL_MID_INTERFACE",
                          "SEND: msgs:(3)[" + list));
}

TEST_F(ControlMessages, ASecondUnconsumedSyncIsWarnedOf) {
  EventLogHost log;
  MessageCapture messages;
  endpoint->assumeNegotiated();
  peer.send(Packet{.type = 12, .id = 3}.bytes() + Packet{.type = 12, .id = 3}.bytes());
  StepHandler retry;
  endpoint->synchronize(&retry, &status);
  EXPECT_EQ(describe(status), "0 ");

  const std::string warning = "Received synchronize when we already have a pending unhandled synchronize.";
  const char* received = "RECV: Test: localRN 0x2, remoteRN: 0x1. Got CTL_MID_SYNC";
  EXPECT_THAT(messages.texts, ElementsAre(warning + "\n"));
  EXPECT_THAT(log.messages(kChannel),
              ElementsAre(received, received, "WARNING: " + warning,
                          "SEND: Test localRN: 0x2, remoteRN: 0x1. Sending CTL_MID_SYNC"));

  endpoint->synchronize(&retry, &status);
  EXPECT_EQ(describe(status), "7 awaitNegotiate: timed out waiting for reply.");
}

}  // namespace
