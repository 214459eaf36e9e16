#include <gmock/gmock.h>

#include "direct_fixture.h"

namespace {

using testing::ElementsAre;

constexpr int32_t kChain = 0x00070011;

class DeliveryRules : public DirectTransportTest {
 protected:
  // Sends the packet twice under the present conditions; true when both were delivered at once.
  bool deliversNow(Packet packet) {
    const size_t before = listener.texts.size();
    for (int copy = 0; copy < 2; ++copy) {
      packet.body = std::to_string(_sent++);
      peer.send(packet);
      if (listener.texts.size() == before) _held.push_back(packet.body);
    }
    return listener.texts.size() == before + 2;
  }

  // Once the conditions are gone, what was held arrives in its order.
  void TearDown() override {
    listener.texts.clear();
    EXPECT_EQ(transport->hasDeliverableInput(), !_held.empty());
    transport->processIncoming();
    EXPECT_EQ(listener.texts, _held);
    DirectTransportTest::TearDown();
  }

  const STPPacketHeader waitingCall{44, 0, 2, 1, 2, 0, 14, 0, 0, kChain, /*depth=*/3};

 private:
  int _sent = 0;
  std::vector<std::string> _held;
};

TEST_F(DeliveryRules, OutsideAllCallsEverythingIsDelivered) {
  EXPECT_TRUE(deliversNow({.flags = STP_FLAG_HOLD_NESTED}));
}

TEST_F(DeliveryRules, ASendHoldsEvenRepliesAndUrgentMessages) {
  const InSendScope inSend;
  EXPECT_FALSE(deliversNow({.replyTo = 9}));
  EXPECT_FALSE(deliversNow({.flags = STP_FLAG_DELIVER_NESTED}));
  EXPECT_FALSE(transport->hasDeliverableInput());
}

TEST_F(DeliveryRules, AnOrdinaryWaitHoldsOnlyMarkedMessagesOfOtherChains) {
  const CallScope call(waitingCall);
  EXPECT_TRUE(deliversNow({}));
  EXPECT_FALSE(deliversNow({.flags = STP_FLAG_HOLD_NESTED}));
  EXPECT_TRUE(deliversNow({.flags = STP_FLAG_HOLD_NESTED, .callContext = kChain, .depth = 4}));
}

TEST_F(DeliveryRules, AnExclusiveWaitAdmitsOnlyItsOwnChainFromDeeperDown) {
  const CallScope call(waitingCall);
  const ExclusiveWaitScope exclusive(true);
  EXPECT_TRUE(deliversNow({.callContext = kChain, .depth = 4}));
  EXPECT_FALSE(deliversNow({.callContext = kChain, .depth = 3}));
  EXPECT_FALSE(deliversNow({.callContext = kChain, .depth = 0x10002}));
  EXPECT_FALSE(deliversNow({.callContext = kChain + 1, .depth = 4}));
  EXPECT_FALSE(deliversNow({.callContext = kChain + 0x10000, .depth = 4}));
  EXPECT_TRUE(deliversNow({.flags = STP_FLAG_DELIVER_NESTED | STP_FLAG_HOLD_NESTED}));
  EXPECT_TRUE(deliversNow({.replyTo = 9}));
}

TEST_F(DeliveryRules, AWaitOutsideAnyChainHoldsEveryMarkedMessage) {
  const MessageDepthGuard guard;
  EXPECT_FALSE(deliversNow({.flags = STP_FLAG_HOLD_NESTED, .callContext = 0, .depth = 1}));
}

TEST_F(DeliveryRules, AnUntakenReplyHoldsWhatItsSenderSentAfterIt) {
  const CallScope call(waitingCall);
  peer.send(Packet{.srcRN = 5, .replyTo = 2, .type = -1, .depth = 2});
  peer.send(Packet{.srcRN = 1, .replyTo = 3, .type = -1, .depth = 3});
  EXPECT_TRUE(deliversNow({.depth = 2}));
  EXPECT_FALSE(deliversNow({.flags = STP_FLAG_DELIVER_NESTED, .depth = 3}));
}

using HeldMessages = DirectTransportTest;

TEST_F(HeldMessages, ComeRightAfterTheHandlerThatWaitedAndBeforeNewerPackets) {
  listener.action = [&](STPMessage& message) {
    listener.action = nullptr;
    const CallScope call(message.header());
    const int32_t tag = send("ask", STP_FLAG_WANTS_REPLY | STP_FLAG_EXCLUSIVE_WAIT);
    const Packet ask = peer.packets().at(0);
    peer.queue(Packet{.body = "foreign"});
    peer.queue(Packet{.callContext = ask.callContext, .depth = ask.depth + 1, .body = "own"});
    peer.queue(ask.reply(""));
    EXPECT_TRUE(transport->awaitResponse(tag, nullptr, nullptr, nullptr));
    EXPECT_THAT(listener.texts, ElementsAre("first", "own"));
  };
  peer.send(Packet{.callContext = kChain, .depth = 1, .body = "first"});
  EXPECT_THAT(listener.texts, ElementsAre("first", "own", "foreign"));
}

TEST_F(HeldMessages, KeepAPeerFromNestingDeliveriesWithoutEnd) {
  int deepest = 0;
  listener.action = [&](STPMessage& message) {
    const CallScope call(message.header());
    deepest = std::max(deepest, messageDepth());
    transport->serviceOnce(0);
  };
  std::string stream;
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {
    stream +=
        Packet{.flags = STP_FLAG_DELIVER_NESTED, .body = expected.emplace_back(std::to_string(i))}.bytes();
  }
  peer.send(stream);
  EXPECT_TRUE(listener.texts == expected);
  EXPECT_LE(deepest, 256);
}

TEST_F(HeldMessages, AreLookedAtAgainWhenTheReplyThatHeldThemIsTaken) {
  const MessageDepthGuard nested;
  peer.send(Packet{.replyTo = 9, .type = -1}.bytes() + Packet{.body = "behind"}.bytes());
  transport->processIncoming();
  EXPECT_FALSE(transport->hasDeliverableInput());
  EXPECT_TRUE(transport->takeReply(9));
  transport->processIncoming();
  EXPECT_THAT(listener.texts, ElementsAre("behind"));
}

// A walk through either queue for each packet would take this beyond its time-out.
TEST_F(HeldMessages, AndStrayRepliesDoNotSlowDownWhatFollows) {
  constexpr int32_t kCount = 100000;
  const std::string held = Packet{.flags = STP_FLAG_HOLD_NESTED}.bytes();
  {
    const MessageDepthGuard nested;
    for (int32_t tag = 1; tag <= kCount; ++tag) {
      peer.send(Packet{.replyTo = tag, .type = -1, .depth = 1}.bytes() + held);
      ASSERT_FALSE(transport->takeReply(-tag));
    }
    EXPECT_THAT(listener.texts, testing::IsEmpty());
  }
  transport->processIncoming();
  EXPECT_EQ(std::ssize(listener.texts), kCount);
}

TEST(CallContext, RequestsOutsideAChainOpenNewOnesAndSkipZero) {
  setNodeId(0x8001);
  const ScopeExit restore([] { setNodeId(0); });
  while (contextForRequest().sequence != 0xfffe) {
  }
  const auto chainOfRequest = [] {
    return static_cast<uint32_t>(STPTransport::newRequestMessage(1, 2, 14, 0, 0).header().callContext);
  };
  EXPECT_EQ(chainOfRequest(), 0x8001ffff);
  EXPECT_EQ(chainOfRequest(), 0x80010001);

  pushCallContext(-2, INT32_MAX, 0);
  EXPECT_EQ(chainOfRequest(), 0xfffffffe);
  popCallContext();
  popCallContext();
  EXPECT_EQ(currentContext().sequence, 0);
  EXPECT_EQ(chainOfRequest(), 0x80010002);
}

TEST(CallContext, TheDepthGuardUndoesExactlyWhatItDid) {
  RefPtr<STPTransport> transport;
  {
    const MessageDepthGuard withoutAnyTransport;
    transport = newTransport();
    const MessageDepthGuard inactive(false);
    EXPECT_FALSE(isInMessage());
  }
  {
    const MessageDepthGuard guard(true, transport.get());
    transport.reset();
    pushCallContext(1, 1, 0);
    EXPECT_EQ(messageDepth(), 1);
  }
  EXPECT_EQ(messageDepth(), 0);
  EXPECT_FALSE(hasCallContext()) << "the last transport takes the stack with it";
}

TEST(CallContextDeathTest, ANegativeDepthIsFatal) {
  EXPECT_EXIT(decrementMessageDepth(), testing::ExitedWithCode(1),
              testing::HasSubstr("Decrement with negative message depth! -1"));
}

}  // namespace
