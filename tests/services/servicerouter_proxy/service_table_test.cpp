#include "servicerouter_proxy/service_table.h"

#include <gmock/gmock.h>

#include "libcxxutil/events/idle_notifier.h"
#include "servicerouter_proxy/service_factory.h"
#include "stp_transport/transport/stp_transport.h"
#include "support/direct_host.h"
#include "support/stp_checks.h"

namespace {

// Answers each request with its first word.
class EchoService : public STPSpecClass {
 public:
  EchoService(STPTransport* transport, int32_t localRN, int32_t remoteRN) {
    setTransport(transport, localRN, remoteRN, 0);
    ++alive;
  }

  static inline int alive = 0;

 private:
  ~EchoService() override { --alive; }
  int32_t defaultLocalRN() const override { return 8; }
  int32_t defaultRemoteRN() const override { return 9; }
  void handleAsciiMessage(STPMessage& message, STPMessage* reply, int32_t) override {
    reply->appendText(std::string(message.getWord()).c_str());
  }
};

struct EchoFactory : ServiceFactory {
  explicit EchoFactory(const char* name, int limit = kNoLimit, bool registers = true)
      : ServiceFactory(name, limit, registers) {}

  STPSpecClass* create(STPTransport* transport, int32_t localRN, int32_t remoteRN) override {
    return fails ? nullptr : new EchoService(transport, localRN, remoteRN);
  }

  using ServiceFactory::instanceEnded;
  bool fails = false;
};

TEST(ServiceFactories, TheFirstOfExactlyThatNameIsFound) {
  EchoFactory first("echo"), other("other"), unlisted("unlisted", ServiceFactory::kNoLimit, false);
  {
    const EchoFactory second("echo");
    EXPECT_EQ(numGlobalServiceFactories(), 3);
    EXPECT_EQ(findGlobalServiceFactory("echo"), &first);
  }
  EXPECT_EQ(globalServiceFactories().back(), &other);
  for (const char* name : {"Echo", "ech", "unlisted"}) EXPECT_EQ(findGlobalServiceFactory(name), nullptr);
}

TEST(ServiceFactories, OnlyServicesThatWereMadeCountAgainstTheLimit) {
  EchoFactory factory("echo", 1);
  const auto make = [&] { return RefPtr<STPSpecClass>::adopt(factory.createService(nullptr, 2, 1)); };
  factory.fails = true;
  EXPECT_FALSE(make());
  EXPECT_FALSE(factory.wasUsed());

  factory.fails = false;
  EXPECT_TRUE(make());
  EXPECT_TRUE(factory.wasUsed() && anyServiceCreated());
  EXPECT_FALSE(make());
  factory.instanceEnded();
  EXPECT_TRUE(make());
}

class ServiceTable : public BalancedCallsTest {
 protected:
  void TearDown() override {
    BalancedCallsTest::TearDown();
    for (int id = 1; table.numServices() > 0; ++id) table.removeService(id);
    EXPECT_EQ(EchoService::alive, 0);
    EXPECT_FALSE(STPTransport::anyExists());
  }

  static Packet request(const char* word) { return {.flags = 0x1, .body = word}; }

  static void runEventLoopOnce() { IdleNotifier::getGlobal()->notifySocketActivity(0, true, true); }

  SharedObjectServiceTable& table = SharedObjectServiceTable::global();
  EchoFactory factory{"echo"};
  DirectHost host;
};

TEST_F(ServiceTable, IdsCountUpAndRestartOnlyWhenNoConnectionIsLeft) {
  DirectHost second, third;
  EXPECT_EQ(host.addService("echo"), 1);
  EXPECT_EQ(second.addService("unknown"), -1);
  factory.fails = true;
  EXPECT_EQ(second.addService("echo"), -1);
  factory.fails = false;
  EXPECT_EQ(second.addService("echo"), 2);

  EXPECT_TRUE(table.removeService(2));
  EXPECT_FALSE(table.removeService(2));
  EXPECT_FALSE(table.negotiate(2));
  table.driveIdle(2);
  EXPECT_EQ(third.addService("echo"), 3);

  table.removeService(1);
  table.removeService(3);
  EXPECT_EQ(host.addService("echo"), 1);
}

TEST_F(ServiceTable, DriveIdleCallsTheHostOnlyForOutputThatItHasJustLeft) {
  const int id = host.addService("echo");
  host.queue(request("taken"));
  table.driveIdle(id);
  EXPECT_EQ(host.driveCalls, 0);

  host.onNotify = [] {};
  host.queue(request("left"));
  table.driveIdle(id);
  EXPECT_EQ(host.driveCalls, 1);
  table.driveIdle(id);
  EXPECT_EQ(host.driveCalls, 1);
  EXPECT_EQ(host.notifyCalls, 2);
}

TEST_F(ServiceTable, TheEventLoopDrivesTheHostAndReadsWhatItQueues) {
  const int id = host.addService("echo");
  host.onDrive = [&] { host.queue(request("driven")); };
  runEventLoopOnce();
  EXPECT_EQ(host.packets().at(0).text(), "driven");

  table.removeService(id);
  host.driveCalls = 0;
  runEventLoopOnce();
  EXPECT_EQ(host.driveCalls, 0);
}

TEST_F(ServiceTable, NegotiationEndsWithTheHostsMessageOrWithTheConnection) {
  host.onNotify = [&] { host.queue(negotiationPacket()); };
  EXPECT_TRUE(table.negotiate(host.addService("echo")));

  DirectHost broken;
  broken.queue("not a packet");
  EXPECT_FALSE(table.negotiate(broken.addService("echo")));

  DirectHost leaving;
  const int id = leaving.addService("echo");
  leaving.onNotify = [&] { table.removeService(id); };
  EXPECT_FALSE(table.negotiate(id));
}

TEST_F(ServiceTable, AHostMayEndItsConnectionAndVanishInsideItsOwnFunctions) {
  const std::function<void(DirectHost&, int)> ways[] = {
      [](DirectHost& doomed, int) { doomed.send(request("a").bytes() + request("b").bytes()); },
      [&](DirectHost& doomed, int id) {
        doomed.queue(request("a").bytes() + request("b").bytes());
        table.driveIdle(id);
      },
      [&](DirectHost& doomed, int id) {
        doomed.onNotify = [] {};
        doomed.queue(request("a"));
        table.driveIdle(id);
      },
      [](DirectHost&, int) { runEventLoopOnce(); },
  };
  for (const auto& way : ways) {
    auto doomed = std::make_unique<DirectHost>();
    const int id = doomed->addService("echo");
    doomed->onNotify = doomed->onDrive = [&] {
      table.removeService(id);
      doomed.reset();
    };
    way(*doomed, id);
    EXPECT_FALSE(doomed);
    EXPECT_EQ(EchoService::alive, 0);
  }
}

TEST_F(ServiceTable, AConnectionThatReusesAnIdIsNotDrivenForTheOldOne) {
  DirectHost successor;
  const int id = host.addService("echo");
  host.onNotify = [&] {
    table.removeService(id);
    EXPECT_EQ(successor.addService("echo"), id);
  };
  host.queue(request("a"));
  table.driveIdle(id);
  EXPECT_EQ(successor.driveCalls + host.driveCalls, 0);
}

TEST_F(ServiceTable, AHeldMessageEndsWithItsConnection) {
  const int id = host.addService("echo");
  {
    const InSendScope holdsEverything;
    host.send(request("held"));
  }
  table.removeService(id);
  EXPECT_EQ(EchoService::alive, 0);
  EXPECT_EQ(host.notifyCalls, 0);
}

}  // namespace
