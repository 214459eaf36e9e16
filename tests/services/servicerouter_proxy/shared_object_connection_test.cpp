#include "servicerouter_proxy/shared_object_connection.h"

#include <gmock/gmock.h>

#include <memory>

#include "rank_service.h"
#include "support/child_process.h"
#include "support/message_capture.h"
#include "system/platform/environment.h"

namespace {

using Texts = std::vector<std::string>;

TEST(SharedObjectConnection, ConnectionsToTheFlashLibraryAreIndependent) {
  const RefPtr<RankEndpoint> first = RankEndpoint::make(), second = RankEndpoint::make();
  auto firstConnection = std::make_unique<SharedObjectConnection>();
  SharedObjectConnection secondConnection;
  ASSERT_TRUE(firstConnection->load(builtFile("sam3flash.dll").c_str(), "sam3Flash_so", first.get()));
  ASSERT_TRUE(secondConnection.load(builtFile("sam3flash.dll").c_str(), "sam3Flash_so", second.get()));
  EXPECT_STREQ(first->displayName(), "STP__Rank [1,2]");
  EXPECT_EQ(first->askRank(), 999);

  firstConnection.reset();
  EXPECT_EQ(first->askRank(), 0);
  EXPECT_EQ(first->getNumRefs(), 1);
  EXPECT_EQ(findSharedObjectConnection(1), nullptr);
  EXPECT_EQ(findSharedObjectConnection(2), &secondConnection);
  sharedObjectNotify(1);
  sharedObjectNotify(2);
  EXPECT_EQ(second->askRank(), 999);
}

TEST(SharedObjectConnection, EveryFailureIsToldAndUndone) {
  const struct {
    std::string library;
    const char* service;
    Texts messages;
    std::string calls;
  } cases[] = {
      {builtFile("absent"), "", {}, ""},
      {"kernel32.dll", "", {"Failed to get pointer to initialize function.\n"}, ""},
      {builtFile("faulty1.dll"), "", {"Failed to get pointer to shutdownService function.\n"}, ""},
      {builtFile("faulty2.dll"), "", {"Failed to get pointer to negotiate function.\n"}, "shutdown 0;"},
      {builtFile("faulty3.dll"), "", {"Failed to get pointer to driveIdle function.\n"}, "shutdown 0;"},
      {builtFile("faulty4"),
       "refuses",
       {"Unable to get handle to shared object transport.\n"},
       "faulty4.so;shutdown -1;"},
      {builtFile("faulty4"),
       "no buffer",
       {"Unable to initialize loopback pair.\n"},
       "faulty4.so;shutdown 5;"},
      {builtFile("faulty4"), "declines", {}, "faulty4.so;negotiate 5;shutdown 5;"},
      {builtFile("faulty4"), "garbage", {}, "faulty4.so;negotiate 5;shutdown 5;"},
      {builtFile("faulty4"), "says nothing", {}, "faulty4.so;negotiate 5;shutdown 5;"},
  };
  for (const auto& [library, service, expected, calls] : cases) {
    SCOPED_TRACE(library + " " + service);
    const MessageCapture messages;
    gen_setenv("FAULTY_CALLS", nullptr);
    EXPECT_FALSE(SharedObjectConnection().load(library.c_str(), service, RankEndpoint::make().get()));
    EXPECT_EQ(messages.texts, expected);
    EXPECT_EQ(gen_getenv("FAULTY_CALLS", ""), calls);
    EXPECT_EQ(RankEndpoint::alive, 0);
    EXPECT_FALSE(STPTransport::anyExists());
  }
}

TEST(SharedObjectConnection, AnEndpointThatCannotSendFailsWithAWarning) {
  const MessageCapture messages;
  const RefPtr<RankEndpoint> endpoint = RankEndpoint::make();
  endpoint->markConnectionDown();
  EXPECT_FALSE(
      SharedObjectConnection().load(builtFile("sam3flash.dll").c_str(), "sam3Flash_so", endpoint.get()));
  EXPECT_EQ(messages.texts, Texts{"failed to negotiate - [sendNegotiate]: virtual connection is down\n"});
}

}  // namespace
