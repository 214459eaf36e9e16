#include "flash/flashdriver_server.h"

#include <gmock/gmock.h>

#include <random>

#include "flash/sam3/sam3_driver.h"
#include "libcxxutil/events/idle_notifier.h"
#include "servicerouter_proxy/service_table.h"
#include "support/allocation_tracker.h"
#include "support/direct_host.h"
#include "support/step_handler.h"
#include "support/stp_checks.h"

namespace {

// Its rank is what the test's code returns.
struct ScriptedDriver : SAM7Flash_Server {
  using SAM7Flash_Server::SAM7Flash_Server;
  void get_detect_rank(int32_t* rank) override { *rank = std::function{script}(); }

  static inline std::function<int32_t()> script;
};

class FlashServer : public BalancedCallsTest, FlashDriverServerCreator {
 protected:
  void TearDown() override {
    BalancedCallsTest::TearDown();
    for (int id = 1; table.numServices() > 0; ++id) table.removeService(id);
    EXPECT_EQ(fdrv_server(), nullptr);
    EXPECT_FALSE(STPTransport::anyExists());
  }

  STPSpecClass* createServer(STPTransport* transport, int32_t localRN, int32_t remoteRN) override {
    return new ScriptedDriver(transport, localRN, remoteRN);
  }

  // Connects a host that answers svc_flash_version with `version`.
  int open(DirectHost& host, const std::string& version) {
    const int id = host.addService("scripted");
    host.send(negotiationPacket({"svc_flash_version"}));
    host.onNotify = [&host, version] {
      host.answerRequests([&](const Packet&) { return "version:" + version + " "; });
    };
    return id;
  }

  int32_t askHostForVersion() {
    uint32_t version = 0;
    fdrv_server()->send_svc_flash_version(&version, nullptr, &status);
    return static_cast<int32_t>(version);
  }

  static std::string rankOf(DirectHost& host) {
    host.send(kRankRequest);
    return host.packets().at(0).text();
  }

  static inline const Packet kRankRequest{.flags = 0x1, .body = "get_detect_rank "};

  SharedObjectServiceTable& table = SharedObjectServiceTable::global();
  FlashDriver_ServiceFactory factory{this, "scripted"};
  DirectHost older, newer;
  STPStatus status;
};

TEST_F(FlashServer, HostCallsGoToTheHostWhoseRequestIsBeingHandled) {
  open(older, "1");
  const int newerId = open(newer, "2");
  ScriptedDriver::script = [&] { return askHostForVersion(); };
  EXPECT_EQ(rankOf(older), "rank:0x1 ");
  EXPECT_EQ(rankOf(newer), "rank:0x2 ");
  EXPECT_EQ(askHostForVersion(), 2);

  table.removeService(newerId);
  EXPECT_EQ(fdrv_server(), nullptr);
  EXPECT_EQ(rankOf(older), "rank:0x1 ");
}

TEST_F(FlashServer, ConnectionsThatComeAndGoDuringARequestDoNotTakeItsHostCalls) {
  open(older, "1");
  ScriptedDriver::script = [&] {
    ScriptedDriver::script = [&] { return askHostForVersion(); };
    const int id = open(newer, "2");
    EXPECT_EQ(askHostForVersion(), 1);
    EXPECT_EQ(rankOf(newer), "rank:0x2 ");
    table.removeService(id);
    return askHostForVersion();
  };
  EXPECT_EQ(rankOf(older), "rank:0x1 ");
}

TEST_F(FlashServer, AShutdownInsideAHostCallFailsItAndAllThatFollow) {
  for (const bool insideNotify : {true, false}) {
    auto host = std::make_unique<DirectHost>();
    const int id = open(*host, "1");
    host->onNotify = [] {};
    (insideNotify ? host->onNotify : host->onDrive) = [&] {
      table.removeService(id);
      host.reset();
    };
    std::vector<std::string> results;
    ScriptedDriver::script = [&] {
      for (int call = 0; call < 2; ++call) results.push_back((askHostForVersion(), describe(status)));
      return 0;
    };
    host->send(kRankRequest);
    EXPECT_THAT(results,
                testing::ElementsAre("5 [awaitResponse]: connection closed while waiting to receive response",
                                     "5 [send]: physical connection is down"));
  }
}

// Makes random calls for random connections, also from inside its notify and drive functions.
class RestlessHosts : public FlashServer {
 protected:
  void act() {
    for (int steps = pick(3); steps > 0 && budget > 0; --steps, --budget) actOn(_connections[pick(3)]);
  }

  void endAll() {
    for (Connection& connection : _connections) end(connection);
  }

  int budget = 0;

 private:
  // A call for a host that is gone ends the test.
  struct Connection {
    std::unique_ptr<DirectHost> host;
    int id = 0;
  };

  int pick(int choices) { return static_cast<int>(_random() % choices); }

  Packet randomPacket() {
    constexpr int32_t kFlags[] = {0x1, 0x1, 0x2, 0x5, 0x11, 0x41};
    if (pick(4) == 0) return {.replyTo = 2 + pick(8), .type = -1, .depth = pick(3)};
    return {.flags = kFlags[pick(6)], .callContext = pick(2), .depth = pick(3), .body = "get_detect_rank "};
  }

  void begin(Connection& connection) {
    connection.host = std::make_unique<DirectHost>();
    connection.host->onNotify = connection.host->onDrive = [this] { act(); };
    connection.id = connection.host->addService("scripted");
    connection.host->queue(negotiationPacket({"svc_flash_version"}));
  }

  void end(Connection& connection) {
    if (connection.host) table.removeService(connection.id);
    connection.host.reset();
  }

  void actOn(Connection& connection) {
    if (!connection.host) return begin(connection);
    DirectHost& host = *connection.host;
    switch (pick(12)) {
      case 0:
        return end(connection);
      case 1:
        return host.send(pick(4) == 0 ? "not a packet" : "");
      case 2:
        return void(table.negotiate(pick(6)));
      case 3:
        return table.driveIdle(pick(6));
      case 4:
        return stpDirectNotify(host.peerNotifyArg - pick(3));
      case 5:
        return host.read();
      case 6:
        return host.queue(randomPacket());
      default:
        return host.send(randomPacket());
    }
  }

  std::mt19937 _random{1};
  Connection _connections[3];
};

TEST_F(RestlessHosts, LeaveNothingBehind) {
  int answered = 0;
  ScriptedDriver::script = [&] {
    StepHandler retry([] { IdleNotifier::getGlobal()->notifySocketActivity(0, true, true); });
    uint32_t version = 0;
    STPStatus result;
    fdrv_server()->send_svc_flash_version(&version, &retry, &result);
    return answered += result.ok();
  };
  for (int round = 0; round < 200; ++round) {
    for (budget = 100; budget > 0;) act();
    endAll();
    ASSERT_FALSE(STPTransport::anyExists()) << round;
  }
  EXPECT_GT(answered, 100);
}

TEST_F(FlashServer, ARoundTripAllocatesOnlyItsTwoMessages) {
  open(older, "1");
  ScriptedDriver::script = [] { return 999; };
  const AllocationTracker tracker;
  EXPECT_EQ(rankOf(older), "rank:0x3e7 ");
  EXPECT_EQ(tracker.allocations(), 2u);
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

}  // namespace
