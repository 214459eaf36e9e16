// Two endpoints talk in direct mode.
#include <gmock/gmock.h>

#include "support/step_handler.h"
#include "test_endpoint.h"

namespace {

class Conversation : public BalancedCallsTest {
 protected:
  void SetUp() override {
    left->setTransport(pair.first.get(), 1, 2, 0);
    right->setTransport(pair.second.get(), 2, 1, 0);
    left->sendNegotiate(true, nullptr, nullptr);
    right->negotiate(nullptr, nullptr);
    ASSERT_TRUE(left->isNegotiated() && right->isNegotiated());
  }

  void TearDown() override {
    BalancedCallsTest::TearDown();
    for (const TestEndpoint* endpoint : {left.get(), right.get()}) {
      EXPECT_EQ(endpoint->callDepth(), 0);
      EXPECT_EQ(endpoint->getNumRefs(), 1);
      EXPECT_EQ(endpoint->transport()->getRefCount(), 2);
    }
  }

  const TransportPair pair;
  const RefPtr<TestEndpoint> left = TestEndpoint::make();
  const RefPtr<TestEndpoint> right = TestEndpoint::make();
  STPStatus status;
};

TEST_F(Conversation, CallsNestBackAndForth) {
  // The sum of 1 to n, for which each side asks the other for the sum up to one less.
  for (TestEndpoint* endpoint : {left.get(), right.get()}) {
    endpoint->handler = [endpoint](STPMessage& request, STPMessage* reply) {
      const int n = request.getNamedInt("n");
      EXPECT_EQ(request.header().depth, 21 - n);
      reply->putNamedHex("n", n == 0 ? 0 : n + endpoint->ask(n - 1));
    };
  }
  EXPECT_EQ(left->ask(20), 210);
  EXPECT_EQ(right->ask(20), 210);
}

TEST_F(Conversation, TheSchemasOfThePeersMessagesAreFetched) {
  left->requestInterface(nullptr, &status);
  EXPECT_TRUE(left->interfaceReceived());
  EXPECT_STREQ(left->findSendEntry("ask")->fmt, "n:%num% | n:%num% ");
  EXPECT_STREQ(left->findSendEntry("urgent")->fmt, "text:%str% ");
  EXPECT_STREQ(left->findSendEntry("note")->fmt, "mine");
}

TEST_F(Conversation, BothSidesSynchronise) {
  STPStatus rightStatus{"not run", STPCode::Failed};
  StepHandler meanwhile([&] {
    right->synchronize(nullptr, &rightStatus);
    pair.first->serviceOnce(0);
  });
  left->synchronize(&meanwhile, &status);
  EXPECT_EQ(describe(status), "0 ");
  EXPECT_EQ(describe(rightStatus), "0 ");
}

}  // namespace
