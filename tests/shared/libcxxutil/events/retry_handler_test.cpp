#include "libcxxutil/events/retry_handler.h"

#include <gmock/gmock.h>

#include <ctime>

#include "core/os.h"
#include "libcxxutil/events/idle_retry_handler.h"
#include "libcxxutil/events/ut_time.h"
#include "shared/libcxxutil/events/scripted_listeners.h"
#include "support/event_log_host.h"
#include "support/message_capture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

struct Sleeper : RetryHandler {
  using RetryHandler::RetryHandler;

  void waitStep() override { os_sleep_ms(1); }
  void finish() override { ++finished; }

  int finished = 0;
};

struct Condition : RetryCondition {
  Condition(Journal& journal, std::string name) : journal(journal), name(std::move(name)) {}
  ~Condition() override { journal.push_back("~" + name); }

  bool canRetry() override {
    journal.push_back(name);
    return allows;
  }

  Journal& journal;
  std::string name;
  bool allows = true;
};

// Returns how long the handler let a wait go on for which nothing ever happens.
int32_t waitInVain(RetryHandler& handler) {
  const int32_t began = ut_get_tick_count();
  const RetryScope wait(&handler);
  do {
    handler.waitStep();
  } while (handler.retryOp());
  return ticksBetween(began, ut_get_tick_count());
}

class Retry : public testing::Test {
 protected:
  Journal journal;
  EventLogHost host;
  MessageCapture messages;
};

}  // namespace

TEST_F(Retry, ALimitCountsStepsOrMilliseconds) {
  const std::pair<int32_t, int32_t> cases[] = {
      {-1, 15000},         {0, 0},       {2, 30000},     {143165, 2147475000},
      {143166, INT32_MAX}, {1000000, 0}, {1000500, 500}, {RetryHandler::milliseconds(INT32_MAX), 2146483647},
  };
  for (const auto& [limit, ms] : cases) EXPECT_EQ(Sleeper(limit).getLimitMs(), ms) << limit;
  EXPECT_EQ(Sleeper().getLimitMs(), -1);
}

TEST_F(Retry, EachWaitGetsTheWholeLimit) {
  Sleeper handler(RetryHandler::milliseconds(40));
  EXPECT_GE(waitInVain(handler), 40);
  EXPECT_THAT(host.messages("retryOp"), ElementsAre("bool RetryHandler::retryOp(): Time limit exceeded"));
  EXPECT_GE(waitInVain(handler), 40);
  EXPECT_EQ(handler.finished, 2);
}

TEST_F(Retry, TheTimeToDieEndsOnlyWaitsWithALimit) {
  const ScopeExit lift([] { RetryHandler::setTimeToDie(-1); });
  RetryHandler::setTimeToDie(INT32_MAX);
  EXPECT_FALSE(RetryHandler::isTimeToDie());

  RetryHandler::setTimeToDie(0);
  Sleeper limited(1);
  waitInVain(limited);
  EXPECT_TRUE(RetryHandler::isTimeToDie());
  EXPECT_TRUE(Sleeper().retryOp());
  EXPECT_THAT(host.messages("retryOp"),
              ElementsAre("bool RetryHandler::retryOp(): Time to die limit exceeded",
                          "static bool RetryHandler::isTimeToDie(): Time limit expired"));
}

TEST_F(Retry, TheNewestConditionIsAskedFirstAndAVetoEndsTheAsking) {
  Condition older(journal, "older");
  Condition newer(journal, "newer");
  Sleeper handler;
  const RetryScope outer(&handler, &older);
  {
    const RetryScope inner(&handler, &newer);
    EXPECT_TRUE(handler.retryOp());
    newer.allows = false;
    EXPECT_FALSE(handler.retryOp());
  }
  EXPECT_TRUE(handler.retryOp());
  EXPECT_THAT(journal, ElementsAre("newer", "older", "newer", "older"));
  EXPECT_THAT(host.messages("retryOp"),
              ElementsAre("bool RetryHandler::retryOp(): Retry condition blocked further attempts"));
}

TEST_F(Retry, ANestedWaitLeavesTheOuterOneItsCondition) {
  Condition condition(journal, "condition");
  Sleeper handler;
  EXPECT_TRUE(handler.installCondition(&condition));
  { const RetryScope nested(&handler, &condition); }
  EXPECT_TRUE(handler.uninstallCondition(&condition));
  EXPECT_FALSE(handler.uninstallCondition(&condition));
  EXPECT_THAT(messages.texts,
              ElementsAre("Attempting to install a RetryCondition that is already installed.\n"));
}

TEST_F(Retry, OwnedConditionsAreDeletedOnceAndOthersReported) {
  Condition borrowed(journal, "borrowed");
  {
    Sleeper handler;
    auto* owned = new Condition(journal, "owned");
    EXPECT_TRUE(handler.installOwnedCondition(owned));
    handler.uninstallCondition(owned);
    EXPECT_FALSE(handler.installOwnedCondition(owned));
    handler.installCondition(&borrowed);
  }
  EXPECT_THAT(journal, ElementsAre("~owned"));
  EXPECT_THAT(
      messages.texts,
      ElementsAre("Attempting to install a RetryCondition that is already installed into the owned list.\n",
                  "Deleting RetryHandler, but it still has 1 RetryConditions installed on it.\n"));
}

TEST_F(Retry, AWaitStepRunsAllIdlersButOnlyTheTimersThatFireDuringWaits) {
  IdleNotifier notifier;
  ScriptedIdler idler(journal, "idler");
  ScriptedTimer eager(journal, "eager");
  ScriptedTimer shy(journal, "shy");
  ScriptedSocket socket(journal, "socket");
  idler.duringWaits = shy.duringWaits = false;
  notifier.addIdler(&idler);
  notifier.addTimer(&shy, 0);
  notifier.addTimer(&eager, 0);
  notifier.addSocketListener(&socket);

  IdleNotifierRetryHandler handler(60000, &notifier);
  idler.action = [&] { EXPECT_TRUE(handler.removeNotifier(&notifier)); };
  handler.waitStep();
  EXPECT_THAT(drain(journal), ElementsAre("idler", "eager", "socket.read"));

  // With no notifier left, a step only lets the time pass.
  handler.setWaitMs(60);
  const int32_t began = ut_get_tick_count();
  handler.waitStep();
  EXPECT_GE(ticksBetween(began, ut_get_tick_count()), 40);
  EXPECT_THAT(journal, IsEmpty());
}

TEST(Calendar, CountsFrom1601) {
  const double unixSeconds = static_cast<double>(std::time(nullptr));
  EXPECT_NEAR(ut_time_ms() / 1e3 - 11644473600, unixSeconds, 30);
  EXPECT_NEAR(ut_time_us() / 1e6 - 11644473600, unixSeconds, 30);
}
