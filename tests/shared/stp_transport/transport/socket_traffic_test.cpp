#include <gmock/gmock.h>
#include <winsock2.h>

#include <functional>
#include <memory>

#include "libcxxutil/events/system_waits.h"
#include "shared/stp_transport/transport/socket_link.h"
#include "stp_transport/transport/call_context.h"
#include "stp_transport/transport/stp_socket_listener.h"
#include "support/wire_bytes.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr int32_t kMiB = 0x100000;

// Keeps the system from taking much of what the receiver does not read.
void narrow(const STPTransport& sender, const STPTransport& receiver) {
  const int bytes = 0x20000;
  setsockopt(sender.getFD(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
  setsockopt(receiver.getFD(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

struct OutputFields {
  explicit OutputFields(STPTransport& transport) {
    transport.getOutputBufferFields(&offset, &length, &capacity, &data);
  }

  int32_t *offset, *length, *capacity;
  char** data;
};

List<STPTransport*> listOf(std::initializer_list<RefPtr<STPTransport>> transports) {
  List<STPTransport*> list;
  for (const auto& transport : transports) list.append(transport.get());
  return list;
}

struct Action : TextSink {
  Action(STPTransport& transport, std::function<void()> run) : TextSink(transport), run(std::move(run)) {}

  bool handleMessage(STPMessage& message, bool sole) override {
    run();
    return TextSink::handleMessage(message, sole);
  }

  std::function<void()> run;
};

class Traffic : public BalancedCallsTest, protected SocketLink {
 protected:
  IdleNotifier& notifier = *IdleNotifier::getGlobal();
  STPStatus status;
};

// sender -> source, which forwards all for endpoint 2 to target -> receiver.
class Forwarding : public BalancedCallsTest, ForwardingResolver {
 protected:
  Forwarding() {
    source.setForwardingResolver(this);
    narrow(target, receiver);
  }

  STPTransport* resolveTarget(int32_t dstRN) override { return dstRN == 2 ? forwardTo : nullptr; }

  // The receiver reads nothing meanwhile. Returns the texts sent.
  std::vector<std::string> sendUntilBlocked() {
    const STPSocketListener listeners[] = {STPSocketListener(&sender), STPSocketListener(&source),
                                           STPSocketListener(&target)};
    const std::string text = countingText(kMiB / 4);
    std::vector<std::string> texts;
    for (int i = 0; i < 56; ++i) queueText(sender, texts.emplace_back(std::to_string(i) + text));
    runEventLoopUntil([&] {
      EXPECT_TRUE(!source.wantsRead() || *OutputFields(target).length <= 10 * kMiB);
      return !source.wantsRead();
    });
    EXPECT_GT(*OutputFields(target).length, 10 * kMiB);
    return texts;
  }

  SocketLink in, out;
  STPTransport& sender = *in.client;
  STPTransport& source = *in.server;
  STPTransport& target = *out.client;
  STPTransport& receiver = *out.server;
  STPTransport* forwardTo = &target;
};

}  // namespace

TEST_F(Traffic, AHugeMessageSurvivesPartialSends) {
  narrow(*client, *server);
  const TextSink sink(*server);
  const std::string huge = countingText(6 * kMiB);
  const OutputFields output(*client);
  queueText(*client, huge);

  // The socket fills up, which is no error.
  for (int32_t before = 0; *output.length != before; client->handleWrite(&status)) before = *output.length;
  EXPECT_TRUE(status.ok());
  EXPECT_GT(*output.offset, 0);
  EXPECT_GT(*output.length, 0);
  queueText(*client, "behind");

  const STPSocketListener writer(client.get()), reader(server.get());
  runEventLoopUntil([&] { return sink.texts.size() == 2; });
  EXPECT_TRUE(sink.texts[0] == huge);
  EXPECT_EQ(sink.texts[1], "behind");
  EXPECT_EQ(*output.capacity, 0x400080);
}

TEST_F(Traffic, ASendTimesOutWhenThePeerDoesNotRead) {
  narrow(*client, *server);
  const STPSocketListener writer(client.get());
  STPMessage request = STPTransport::newRequestMessage(1, 2, STP_TYPE_ASCII, 0, STP_FLAG_WANTS_REPLY);
  request.appendText(std::string(4 * kMiB, 'x').c_str());
  IdleNotifierRetryHandler retry(RetryHandler::milliseconds(50), /*waitMs=*/10, &notifier);

  EXPECT_EQ(client->sendMessage(request, &retry, &status), 0);
  EXPECT_THAT(status,
              IsStatus(STPCode::TimedOut, "[sendMessage]: reached timeout while waiting to send message"));
  EXPECT_EQ(messageDepth(), 0);
  EXPECT_FALSE(hasCallContext() || isInSend());
}

TEST_F(Traffic, WhatCameBeforeTheEndIsDeliveredAndTheListenerLeaves) {
  const TextSink sink(*server);
  const STPSocketListener reader(server.get());
  queueText(*client, "last words");
  client->handleWrite();
  client->close();

  runEventLoopUntil([&] { return notifier.listenerCount() == 0; });
  EXPECT_THAT(sink.texts, ElementsAre("last words"));
  EXPECT_TRUE(server->isClosed());
  EXPECT_THAT(server->getStatus(), IsStatus(STPCode::Closed, "[handleRead]: peer has closed connection"));
}

TEST_F(Traffic, ASocketErrorClosesTheTransportAndIsNamed) {
  shutdown(client->getFD(), SD_SEND);
  queueText(*client, "too late");
  client->handleWrite(&status);
  EXPECT_THAT(status, IsStatus(STPCode::Failed, "[handleWrite]: The socket has been shut down"));
  EXPECT_TRUE(client->isClosed());

  const SocketHandle stale = os_socket_create();
  client->bindFD(stale, nullptr);
  os_socket_close(stale);
  STPTransport::serviceFirst(kForEverMs, listOf({client}), &status);
  EXPECT_THAT(status, IsStatus(STPCode::Failed, "[serviceFirst]: select error"));
  client->serviceOnce(kForEverMs, &status);
  EXPECT_THAT(status, IsStatus(STPCode::Failed, "[serviceOnce]: select error, closing connection"));
  EXPECT_TRUE(client->isClosed());

  client->bindFD(os_socket_create(), nullptr);
  client->handleRead(&status);
  EXPECT_THAT(status, IsStatus(STPCode::Failed,
                               "[handleRead] read failed, closing connection, caused by: Not connected"));
  EXPECT_TRUE(client->isClosed());
}

TEST_F(Traffic, AHandlerMayCloseItsTransportAndDestroyTheListenerThatCalledIt) {
  auto reader = std::make_unique<STPSocketListener>(server.get());
  const Action sink(*server, [&] {
    reader->getTransport()->close();
    reader.reset();
  });
  queueText(*client, "first");
  queueText(*client, "second");
  client->handleWrite();

  runEventLoopUntil([&] { return !reader; });
  EXPECT_THAT(sink.texts, ElementsAre("first"));
  EXPECT_EQ(notifier.listenerCount(), 0);
  EXPECT_EQ(server->getRefCount(), 2);
}

TEST_F(Traffic, EveryKindOfWaitDeliversAHeldMessageThoughNothingNewArrives) {
  const std::function<void()> waits[] = {
      [&] { server->serviceOnce(kForEverMs); },
      [&] {
        STPTransport::serviceFirst(kForEverMs, listOf({client, server}), nullptr);
      },
      [&] {
        const STPSocketListener reader(server.get());
        runWaitPasses(notifier, kForEverMs);
      },
  };
  for (const auto& wait : waits) {
    const TextSink sink(*server);
    queueText(*client, "held");
    client->handleWrite();
    for (const InSendScope holdsEverything; !server->hasDeferredMessages();) server->serviceOnce(kForEverMs);
    wait();
    EXPECT_THAT(sink.texts, ElementsAre("held")) << &wait - waits;
  }
}

TEST_F(Traffic, AnInvalidPacketEndsTheConnectionForBothSides) {
  os_socket_send(client->getFD(), words({44, INT32_MAX}));
  while (status.ok()) server->serviceOnce(kForEverMs, &status);
  EXPECT_THAT(status, IsStatus(STPCode::Failed, "[handleRead]: remote host sent invalid packet"));
  client->serviceOnce(kForEverMs);
  EXPECT_TRUE(server->isClosed() && client->isClosed());
}

TEST_F(Traffic, OneWaitServesSeveralTransports) {
  const TextSink atClient(*client), atServer(*server);
  const auto listening = newTransport(), caller = newTransport();
  caller->connect(kLoopback, startListening(*listening), nullptr);
  queueText(*client, "ping");
  queueText(*server, "pong");

  while (status.ok() && (atClient.texts.empty() || atServer.texts.empty())) {
    STPTransport::serviceFirst(kForEverMs, listOf({client, listening, server}), &status);
  }
  EXPECT_THAT(atServer.texts, ElementsAre("ping"));
  EXPECT_THAT(atClient.texts, ElementsAre("pong"));
  EXPECT_TRUE(listening->tryAccept(/*closeListen=*/true, nullptr));

  STPTransport::serviceFirst(kForEverMs, listOf({client, newTransport()}), &status);
  EXPECT_THAT(status, IsStatus(STPCode::Failed, "[serviceFirst]: not bound and not listening."));
}

TEST_F(Traffic, AHandlerMayDropAnotherTransportOfTheSameWait) {
  queueText(*client, "ping");
  queueText(*server, "pong");
  client->handleWrite();
  server->handleWrite();
  for (const auto& end : {client, server}) {
    SocketWatch arrival{end->getFD(), kSelectRead};
    selectSockets({&arrival, 1}, kForEverMs);
  }

  List<STPTransport*> both = listOf({server, client});
  const Action sink(*server, [&] {
    both.clear();
    client->close();
    client.reset();
  });
  STPTransport::serviceFirst(kForEverMs, both, &status);
  EXPECT_TRUE(status.ok());
  EXPECT_THAT(sink.texts, ElementsAre("ping"));
}

TEST_F(Forwarding, PassesOnTheNamedPacketsUnchangedButForTheirPadding) {
  const TextSink local(source, /*dstRN=*/3), bypassed(source, /*dstRN=*/2);
  const int32_t odd[] = {32, 1, 1, 2, 77, 0, STP_TYPE_ASCII, 0, -1};
  os_socket_send(sender.getFD(), {reinterpret_cast<const char*>(odd), sizeof odd});
  queueText(sender, "stays", /*dstRN=*/3);
  sender.handleWrite();
  while (local.texts.empty()) source.serviceOnce(kForEverMs);

  const OutputFields output(target);
  const auto* words = reinterpret_cast<const int32_t*>(*output.data);
  EXPECT_THAT(std::vector(words, words + *output.length / 4),
              ElementsAre(32, 1, 1, 2, 77, 0, STP_TYPE_ASCII, 0, 0xff));
  EXPECT_THAT(bypassed.texts, IsEmpty());
}

TEST_F(Forwarding, BlocksTheSourceAboveTenMebibytesAndFreesItBelow) {
  const std::vector<std::string> sent = sendUntilBlocked();
  const TextSink sink(receiver);
  const STPSocketListener listeners[] = {STPSocketListener(&target), STPSocketListener(&receiver)};
  runEventLoopUntil([&] {
    EXPECT_EQ(source.wantsRead(), *OutputFields(target).length < 10 * kMiB);
    return source.wantsRead();
  });

  const STPSocketListener more[] = {STPSocketListener(&sender), STPSocketListener(&source)};
  runEventLoopUntil([&] { return sink.texts.size() == sent.size(); });
  EXPECT_TRUE(sink.texts == sent);
}

TEST_F(Forwarding, TheEndOfTheTargetFreesTheSource) {
  sendUntilBlocked();
  out.client.reset();
  EXPECT_TRUE(source.wantsRead());
}

TEST_F(Forwarding, ASourceThatWasClosedIsNoLongerBlocked) {
  sendUntilBlocked();
  source.close();
  startListening(source);
  EXPECT_TRUE(source.wantsRead());
}

TEST_F(Forwarding, ADirectTargetDoesNotLeaveTheSourceBlocked) {
  const auto direct = newTransport(), peer = newTransport();
  STPTransport::wireDirectPair(direct.get(), peer.get());
  forwardTo = direct.get();
  const STPSocketListener listeners[] = {STPSocketListener(&sender), STPSocketListener(&source)};
  queueText(sender, std::string(11 * kMiB, 'x'));
  runEventLoopUntil([&] { return direct->hasPendingOutput(); });
  peer->handleRead();
  EXPECT_TRUE(source.wantsRead());
}
