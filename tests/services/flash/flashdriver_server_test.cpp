#include "flash/flashdriver_server.h"

#include <gmock/gmock.h>

#include "flash/sam3/sam3_driver.h"
#include "servicerouter_proxy/service_table.h"
#include "support/allocation_tracker.h"
#include "support/direct_host.h"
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

TEST_F(FlashServer, ARoundTripAllocatesOnlyItsTwoMessages) {
  open(older, "1");
  ScriptedDriver::script = [] { return 999; };
  const AllocationTracker tracker;
  EXPECT_EQ(rankOf(older), "rank:0x3e7 ");
  EXPECT_EQ(tracker.allocations(), 2u);
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

}  // namespace
