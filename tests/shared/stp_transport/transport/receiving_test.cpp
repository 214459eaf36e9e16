#include <gmock/gmock.h>

#include "direct_fixture.h"
#include "support/allocation_tracker.h"
#include "support/message_capture.h"
#include "support/wire_bytes.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using TransportReceiving = DirectTransportTest;

TEST_F(TransportReceiving, AStreamCutAtAnyByteDeliversTheSameMessages) {
  // A short header and a body that is neither terminated nor a multiple of 4; a long header; no body.
  const std::string stream = Packet{.body = "one"}.bytes() + words({32, 5, 1, 2, 3, 0, 14, -1}) + "two!!###" +
                             words({128, 8, 1, 2, 4, 0, 14, -1, 0, 0, 0}) + std::string(84, '?') +
                             "three..." + words({44, 0, 1, 2, 5, 0, 14, -1, 0, 0, 0});
  const auto expected = ElementsAre("one", "two!!", "three...", "");
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    peer.send(stream.substr(0, cut));
    EXPECT_FALSE(transport->hasDeliverableInput());
    peer.send(stream.substr(cut));
    EXPECT_THAT(std::exchange(listener.texts, {}), expected) << "cut at " << cut;
  }
  for (const char byte : stream) peer.send(std::string(1, byte));
  EXPECT_THAT(listener.texts, expected);
}

TEST_F(TransportReceiving, ReadsFromThePeersOffsetAndEmptiesItsBuffer) {
  peer.writeOffset = 10;
  peer.send(Packet{.body = "moved"});
  EXPECT_THAT(listener.texts, ElementsAre("moved"));
  EXPECT_EQ(peer.writeOffset, 0);
  EXPECT_EQ(peer.writeLength, 0);
}

TEST_F(TransportReceiving, AHugeMessageLeavesNoHugeBufferBehind) {
  const std::string text(17 << 20, 'x');
  const std::string bytes = Packet{.body = text}.bytes();
  for (size_t start = 0; start < bytes.size(); start += 1000000) peer.send(bytes.substr(start, 1000000));
  ASSERT_EQ(listener.texts.size(), 1u);
  EXPECT_TRUE(listener.texts[0] == text);

  // A buffer that had kept its size would take this without growing.
  const AllocationTracker tracker;
  peer.send(bytes.substr(0, 5 << 20));
  EXPECT_EQ(tracker.allocations(), 1u);
}

TEST_F(TransportReceiving, LargeMessagesInARowShareOneBlockAndNoneOfTheirBytes) {
  const std::string first(6 << 20, 'x');
  const std::string second((5 << 20) + 1, 'y');
  peer.send(Packet{.body = first}.bytes());

  const AllocationTracker tracker;
  peer.send(words({32, std::ssize(second), 1, 2, 2, 0, 14, -1}) + second + "pad");
  peer.send(Packet{.body = first}.bytes());
  EXPECT_LT(tracker.largestRequest(), second.size());
  EXPECT_TRUE(listener.texts == (std::vector<std::string>{first, second, first}));
}

TEST_F(TransportReceiving, AHugeMessageEndsWithItsBodyWhateverIsAroundIt) {
  const std::string text((5 << 20) + 1, 'x');
  const std::string huge = words({32, std::ssize(text), 1, 2, 2, 0, 14, -1}) + text + "pad";
  const std::string small = Packet{.body = "small"}.bytes();
  for (const std::string& stream : {huge, small + huge, huge + small}) peer.send(stream);
  EXPECT_TRUE(listener.texts == (std::vector<std::string>{text, "small", text, text, "small"}));
}

TEST_F(TransportReceiving, AClaimedSizeAllocatesNothing) {
  peer.send(Packet{.body = "first"});  // the first read of a switch allocates
  const AllocationTracker tracker;
  peer.send(words({44, 0x7fff0000, 1, 2, 2, 0, 14, -1, 0, 0, 0}));
  EXPECT_EQ(tracker.allocations(), 0u);
  EXPECT_TRUE(transport->isConnected());
}

TEST_F(TransportReceiving, InvalidInputClosesTheConnectionAndANewOneWorks) {
  const std::function<void()> faults[] = {
      [&] {
        peer.queue(words({28, 0}));
      },
      [&] {
        peer.queue(words({37, 0}));
      },
      [&] {
        peer.queue(words({132, 0}));
      },
      [&] {
        peer.queue(words({-44, 100}));
      },
      [&] {
        peer.queue(words({44, -1}));
      },
      [&] {
        peer.queue(words({44, INT32_MAX - 45}));
      },
      [&] { peer.writeLength = -48; },
      [&] { peer.writeLength = 48, peer.writeOffset = -48; },
      [&] { peer.writeLength = 48, peer.writeData = nullptr; },
      [&] { peer.send("1"), peer.writeLength = INT32_MAX; },
  };
  for (const auto& fault : faults) {
    fault();
    transport->handleRead(&status);
    EXPECT_EQ(describe(status), "1 [handleRead]: remote host sent invalid packet") << &fault - faults;
    EXPECT_TRUE(transport->isClosed());

    peer.writeOffset = peer.writeLength = 0;
    peer.attach(*transport);
    peer.send(Packet{.body = "fine"});
    EXPECT_THAT(std::exchange(listener.texts, {}), ElementsAre("fine"));
  }
}

TEST_F(TransportReceiving, ClosingForgetsThePeerTheBuffersAndTheReplies) {
  peer.onNotify = [] {};
  send("unread", STP_FLAG_ONE_WAY);
  peer.send(Packet{.replyTo = 2, .type = -1}.bytes() + "half a packet");
  transport->close();
  EXPECT_EQ(*peer.peerLength, 0);
  EXPECT_FALSE(transport->takeReply(2));

  peer.send(Packet{.body = "too late"});
  EXPECT_NE(peer.writeLength, 0);
  EXPECT_FALSE(transport->wantsRead());
  EXPECT_EQ(send("to nobody", STP_FLAG_ONE_WAY), 2);
  EXPECT_EQ(peer.notifyCalls, 1);
}

TEST_F(TransportReceiving, AHandlerMayCloseOrReleaseTheTransport) {
  const std::string two = Packet{.body = "a"}.bytes() + Packet{.body = "b"}.bytes();
  listener.action = [&](STPMessage&) { transport->close(); };
  peer.send(two);
  EXPECT_THAT(std::exchange(listener.texts, {}), ElementsAre("a"));

  peer.attach(*transport);
  listener.action = [&](STPMessage&) { transport.reset(); };
  peer.send(two);
  EXPECT_THAT(listener.texts, ElementsAre("a", "b"));
  EXPECT_FALSE(STPTransport::anyExists());
}

TEST_F(TransportReceiving, AHandlerThatReadsOnSeesEachPacketOnce) {
  listener.action = [&](STPMessage& message) {
    const std::string before = message.textStart();
    if (before == "a") peer.send(Packet{.body = std::string(100000, 'c')});
    EXPECT_EQ(message.textStart(), before);
  };
  peer.send(Packet{.body = "a"}.bytes() + Packet{.body = "b"}.bytes());
  EXPECT_THAT(listener.texts, ElementsAre("a", "b", std::string(100000, 'c')));
}

TEST_F(TransportReceiving, MessagesWithoutAListenerWaitForOne) {
  MessageCapture messages;
  for (const int32_t type : {4, 6}) {
    peer.send(Packet{.type = type});
    EXPECT_FALSE(transport->takeQueuedMessage(1, 2, type));
  }
  EXPECT_THAT(messages.texts, ElementsAre("Channels are not supported."));

  peer.send(Packet{.dstRN = 3, .body = "other"}.bytes() + Packet{.dstRN = 4, .body = "first"}.bytes() +
            Packet{.dstRN = 4, .body = "second"}.bytes());
  EXPECT_THAT(listener.texts, IsEmpty());
  transport->addMessageListener(1, 4, &listener, STP_TYPE_ASCII);
  while (transport->takeQueuedMessage(1, 4, STP_TYPE_ASCII)) {
  }
  EXPECT_THAT(listener.texts, ElementsAre("first", "second"));
  EXPECT_TRUE(listener.wasSole);

  transport->removeMessageListener(&listener);
  peer.send(Packet{.dstRN = 2}.bytes() + Packet{.dstRN = 4}.bytes());
  EXPECT_EQ(listener.texts.size(), 2u);
}

TEST_F(TransportReceiving, SeveralListenersAllHearUnlessRemovedMeanwhile) {
  auto removed = std::make_unique<RecordingListener>(*transport);
  RecordingListener last(*transport);
  transport->addMessageListener(1, 2, removed.get(), STP_TYPE_ASCII);
  transport->addMessageListener(1, 2, &last, STP_TYPE_ASCII);
  listener.action = [&](STPMessage&) {
    transport->removeMessageListener(removed.get());
    removed.reset();
  };
  peer.send(Packet{.body = "all"});
  EXPECT_THAT(last.texts, ElementsAre("all"));
  EXPECT_FALSE(last.wasSole);
}

TEST_F(TransportReceiving, AnAwaitedReplyGoesToItsListenerAndToItsWaiter) {
  const int32_t tag = send("ask", STP_FLAG_WANTS_REPLY);
  peer.queue(Packet{.replyTo = tag, .body = "both"});
  EXPECT_STREQ(transport->awaitResponse(tag, nullptr, nullptr, nullptr)->textStart(), "both");
  EXPECT_THAT(listener.texts, ElementsAre("both"));
  EXPECT_FALSE(listener.wasSole);
}

TEST_F(TransportReceiving, RefusedMessagesAreOfferedAgainBeforeNewerOnes) {
  listener.refuses = true;
  peer.send(Packet{.body = "a"}.bytes() + Packet{.body = "b"}.bytes());
  peer.send(Packet{.body = "c"});
  EXPECT_TRUE(transport->hasDeferredMessages());
  EXPECT_TRUE(transport->hasDeliverableInput());

  listener.refuses = false;
  peer.send(Packet{.body = "d"});
  EXPECT_THAT(listener.texts, ElementsAre("a", "b", "c", "d"));
  EXPECT_FALSE(transport->hasDeferredMessages());
}

}  // namespace
