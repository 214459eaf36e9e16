#include <gmock/gmock.h>
#include <winsock2.h>

#include <thread>

#include "core/messages.h"
#include "shared/stp_transport/transport/socket_link.h"
#include "support/open_handles.h"
#include "system/platform/machine_name.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

int intOption(SocketHandle socket, int level, int option) {
  int value = 0;
  int size = sizeof value;
  return getsockopt(socket, level, option, reinterpret_cast<char*>(&value), &size) == 0 ? value : -1;
}

bool isOpen(SocketHandle socket) { return intOption(socket, SOL_SOCKET, SO_TYPE) == SOCK_STREAM; }

// The handle that the next socket gets: the lowest free one, so it moves when one is left open.
SocketHandle nextSocket() {
  const SocketHandle socket = os_socket_create();
  os_socket_close(socket);
  return socket;
}

// A port on which nobody listens, and which the system gives to no other test meanwhile.
class ReservedPort : Pinned {
 public:
  ReservedPort() {
    os_socket_set_reuse_address(_socket);
    EXPECT_TRUE(os_socket_bind(_socket, {SocketAddress::kLoopbackHost, 0}));
  }
  ~ReservedPort() { os_socket_close(_socket); }

  int number() const { return os_socket_local_address(_socket)->port; }

 private:
  const SocketHandle _socket = os_socket_create();
};

class Connecting : public testing::Test {
 protected:
  RefPtr<STPTransport> client = newTransport();
  RefPtr<STPTransport> server = newTransport();
  STPStatus status;
};

}  // namespace

TEST_F(Connecting, AClientIsAcceptedOnceAReadHasFoundIt) {
  const int port = startListening(*server);
  const SocketHandle listenSocket = server->getFD();
  EXPECT_EQ(os_socket_local_address(listenSocket)->host, SocketAddress::kLoopbackHost);
  EXPECT_FALSE(isInherited(listenSocket));

  client->connect("localhost", port, &status);
  EXPECT_THAT(status, IsStatus(STPCode::Ok, ""));
  EXPECT_FALSE(server->tryAccept(/*closeListen=*/true, &status));
  EXPECT_TRUE(status.ok());
  server->serviceOnce(kForEverMs);
  EXPECT_TRUE(server->tryAccept(/*closeListen=*/true, &status));
  EXPECT_FALSE(server->isListening());
  EXPECT_FALSE(isOpen(listenSocket));

  for (const auto& end : {client, server}) {
    EXPECT_FALSE(isInherited(end->getFD()));
    EXPECT_GT(intOption(end->getFD(), IPPROTO_TCP, TCP_NODELAY), 0);
    end->handleRead(&status);  // would not return from a blocking socket
    EXPECT_TRUE(status.ok() && end->isConnected());
  }
}

TEST_F(Connecting, OneListenSocketCanServeSeveralTransports) {
  int port = 0;
  const SocketHandle listenSocket = STPTransport::getListenSocket(&port, &status, /*loopbackOnly=*/true);
  for (const bool last : {false, true}) {
    client->connect(kLoopback, port, nullptr);
    server->listenOnFD(listenSocket, /*closeListen=*/last, nullptr, &status);
    EXPECT_TRUE(status.ok() && server->isConnected());
    server->close();
    client->close();
    EXPECT_EQ(isOpen(listenSocket), !last);
  }
}

TEST_F(Connecting, TheWrongStateIsRefusedAndLeftAsItIs) {
  const SocketLink link;
  startListening(*server);
  const auto refusals = [&](STPTransport& transport) {
    std::vector<std::string> texts;
    const SocketHandle socket = transport.getFD();
    const auto note = [&] { texts.push_back(status.code == STPCode::WrongState ? status.message : "other"); };
    transport.connect(kLoopback, 1, &status), note();
    transport.listen(0, nullptr, &status), note();
    transport.listenOnFD(kNoSocket, true, nullptr, &status), note();
    transport.bindFD(kNoSocket, &status), note();
    EXPECT_EQ(transport.getFD(), socket);
    return texts;
  };
  EXPECT_THAT(refusals(*link.client),
              ElementsAre("[connect]: Already connected", "[listen]: Already connected",
                          "[startListenOnFD]: Already connected", "[bindFD]: Already bound"));
  EXPECT_THAT(refusals(*server),
              ElementsAre("[connect]: Already listening as server", "[listen]: Already listening as server",
                          "[startListenOnFD]: Already listening as server", "[bindFD]: Already listening"));

  EXPECT_FALSE(link.server->tryAccept(true, &status));
  EXPECT_THAT(status, IsStatus(STPCode::WrongState, "[tryAccept]: Already connected"));
  EXPECT_FALSE(client->tryAccept(true, &status));
  EXPECT_THAT(status, IsStatus(STPCode::WrongState, "[tryAccept]: Not listening as server"));
}

TEST_F(Connecting, AFailureLeavesNoSocketBehind) {
  const int port = startListening(*server);
  const ReservedPort nobody;
  const SocketHandle before = nextSocket();

  client->connect(kLoopback, nobody.number(), &status);
  EXPECT_THAT(status, IsStatus(STPCode::Failed, "[ConnectToServer]: connection refused"));
  client->connect(kLoopback, port + 0x10000, &status);
  EXPECT_THAT(status, IsStatus(STPCode::Failed, "[ConnectToServer]: connection failed"));
  client->connect(nullptr, port, &status);
  EXPECT_THAT(status, IsStatus(STPCode::Failed, "[connectToServer]: Unable to resolve host"));
  client->listen(-1, nullptr, &status);
  EXPECT_THAT(status, IsStatus(STPCode::Failed, "[STPTransport::getListenSocket]: Could not bind to port."));

  // A socket that does not listen has no client to give.
  client->startListenOnFD(os_socket_create(), nullptr);
  client->handleRead();
  EXPECT_FALSE(client->tryAccept(/*closeListen=*/true, &status));
  EXPECT_THAT(status, IsStatus(STPCode::Failed, "[acceptClient]: Could not accept"));

  EXPECT_TRUE(client->isClosed());
  EXPECT_EQ(nextSocket(), before);
}

TEST_F(Connecting, WithoutWinsockNoSocketCanBeMade) {
  client = server = nullptr;
  while (WSACleanup() == 0) {
  }
  EXPECT_EQ(STPTransport::connectToServer(kLoopback, 1, &status), 0u);
  EXPECT_THAT(status, IsStatus(STPCode::Failed, "[ConnectToServer]: WSA not initialized"));
  EXPECT_EQ(STPTransport::getListenSocket(0, &status, true), 0u);
  EXPECT_STREQ(status.message, "[STPTransport::getListenSocket]: Could not create listen socket");
}

TEST_F(Connecting, AWaitForAClientTimesOutAndClosingEndsTheListening) {
  IdleNotifierRetryHandler retry(RetryHandler::milliseconds(20), /*waitMs=*/5, nullptr);
  server->listen(0, &retry, &status);
  EXPECT_THAT(status, IsStatus(STPCode::TimedOut, "[listenOnFD]: timed out waiting for client"));

  const SocketHandle listenSocket = server->getFD();
  EXPECT_EQ(os_socket_local_address(listenSocket)->host, SocketAddress::kAnyHost);
  server->close();
  EXPECT_TRUE(server->isClosed());
  EXPECT_FALSE(isOpen(listenSocket));
}

TEST_F(Connecting, AServerServesItsClientUntilThatLeaves) {
  const ReservedPort reserved;
  const int port = reserved.number();
  const TextSink sink(*server);
  const int32_t packet[] = {32, 4, 1, 2, 2, 0, STP_TYPE_ASCII, 0, 'h' | 'i' << 8};
  const std::jthread peer([&] {
    SocketHandle socket = 0;
    ASSERT_TRUE(
        eventually([&] { return (socket = STPTransport::connectToServer(kLoopback, port, nullptr)); }));
    os_socket_send(socket, {reinterpret_cast<const char*>(packet), sizeof packet});
    STPTransport::closeSocket(socket, /*withoutShutdown=*/false);
  });
  server->listenAndServe(port, &status);
  EXPECT_THAT(status, IsStatus(STPCode::Closed, "[handleRead]: peer has closed connection"));
  EXPECT_THAT(sink.texts, ElementsAre("hi"));
}

TEST_F(Connecting, TheAddressesAreKnownWhileTheConnectionLasts) {
  const SocketLink link;
  EXPECT_STREQ(link.client->getPeerAddress(false), kLoopback);
  EXPECT_STREQ(link.client->getLocalAddress(true), kLoopback);
  const char* ownName = gen_hostname(true);
  const std::optional<uint32_t> ownHost = os_look_up_host(ownName);
  EXPECT_EQ(link.client->getPeerHostAddress(true), ownHost ? os_format_host(*ownHost) : ownName);

  link.client->close();
  EXPECT_EQ(link.client->getPeerAddress(true), nullptr);
  EXPECT_EQ(link.client->getLocalAddress(true), nullptr);
  EXPECT_EQ(link.client->getPeerHostAddress(true), nullptr);
}

TEST_F(Connecting, OnlyARealFailureToCloseIsPrinted) {
  gen_set_progname("prog");
  testing::internal::CaptureStderr();
  STPTransport::closeSocket(os_socket_create(), /*withoutShutdown=*/false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  testing::internal::CaptureStderr();
  STPTransport::closeSocket(40000, /*withoutShutdown=*/false);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_THAT(printed, HasSubstr("prog: shutdown of socket 40000 failed with error: 10038"));
  EXPECT_THAT(printed, HasSubstr("prog: close of socket 40000 failed with error: 10038"));

  testing::internal::CaptureStderr();
  client->bindFD(40000, nullptr);
  client->setCloseWithoutShutdown();
  client->close();
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::StartsWith("prog: close of socket 40000"));
}
