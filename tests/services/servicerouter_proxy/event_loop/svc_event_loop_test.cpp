/*
 * Tests the service event loop: when it may end, in what order a pass does its work, how long it
 * sleeps and how it asks the router's client to disconnect. The small types below turn flags,
 * numbers and lambdas into the loop's conditions, actions and sleep times. Each can be global, and
 * then it acts on a loop without being added to it. The order of events is read from letters
 * appended to trace, or from pass numbers.
 */
#include "servicerouter_proxy/event_loop/svc_event_loop.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>

#include "libcxxutil/events/idle_notifier.h"
#include "servicerouter_proxy/client/global_proxy.h"
#include "servicerouter_proxy/event_loop/disconnect_pacer.h"

namespace {

using testing::ElementsAre;

std::string trace;

// The flags stay public so that a test can change the answers while the loop holds the condition.
struct Condition : ExitCondition {
  Condition(bool allows, bool demands, bool global = false)
      : ExitCondition(global), may(allows), must(demands) {}
  bool mayExit() override { return may; }
  bool mustExit(int) override { return must; }
  bool may;
  bool must;
};

struct Action : LoopAction {
  explicit Action(std::function<void()> work, bool global = false)
      : LoopAction(global), action(std::move(work)) {}
  void act() override { action(); }
  std::function<void()> action;
};

struct Sleep : SleepTime {
  explicit Sleep(int time, bool global = true) : SleepTime(global), ms(time) {}
  int sleepTimeMs() override { return ms; }
  int ms;
};

TEST(SvcEventLoop, ExitsWhenAllAllowItOrOneDemandsIt) {
  Svc_EventLoop early;
  Condition refusing(false, false, /*global=*/true), allowing(true, false), demanding(false, true);
  // A global condition counts for loops made after it: refusing is newer than this loop and does
  // not hold it back, yet it does hold back the next one.
  EXPECT_TRUE(early.shouldExit());

  Svc_EventLoop loop;
  const auto never = [] { return false; };
  loop.addExitCondition(&allowing);
  EXPECT_FALSE(loop.shouldExit());
  refusing.may = true;
  EXPECT_TRUE(loop.shouldExit());
  loop.addExitFunction(never);
  EXPECT_FALSE(loop.shouldExit());
  refusing.may = false;
  loop.addExitCondition(&demanding);
  // One demand outweighs the two refusals in force here, that of refusing and that of the function
  // never.
  EXPECT_TRUE(loop.shouldExit());

  EXPECT_TRUE(loop.removeExitCondition(&demanding) && loop.removeExitCondition(&refusing));
  EXPECT_TRUE(loop.removeExitFunction(never));
  EXPECT_FALSE(loop.removeExitFunction(never));
  EXPECT_TRUE(loop.shouldExit());
}

TEST(SvcEventLoop, APassRunsInOrderWhateverItsActionsChange) {
  struct : Idler {
    // The blank marks the end of a pass in the trace, since idlers run last.
    void onIdle(IdleNotifier*) override { trace += "i "; }
    bool runsDuringWaits() const override { return false; }
  } idler;
  IdleNotifier::getGlobal()->addIdler(&idler);
  const Sleep noWait(0);
  Svc_EventLoop loop;

  std::unique_ptr<Action> doomed;
  // Made before doomed, so it runs first and destroys doomed before its turn. No 'd' may appear in
  // the trace.
  const Action global([&] { trace += 'g', doomed.reset(); }, true);
  doomed = std::make_unique<Action>([] { trace += 'd'; }, true);
  Action added([] { trace += 'n'; });
  // Changes the list of actions while the loop goes through it. The action added here must wait
  // for the next pass.
  Action once([&] {
    trace += 'o';
    loop.removeLoopAction(&once);
    loop.addLoopAction(&added);
  });
  const auto function = [] { trace += 'f'; };
  loop.addLoopFunction(function);
  loop.addLoopAction(&once);

  loop.runOnce();
  EXPECT_TRUE(loop.removeLoopFunction(function));
  loop.runOnce();
  // Own actions run before functions, though the function was added first, and global actions
  // follow. The first pass gives "ofgi ". In the second, once and the function are gone and added
  // has joined, which gives "ngi ".
  EXPECT_EQ(trace, "ofgi ngi ");
  IdleNotifier::getGlobal()->removeIdler(&idler);
}

// A sleep time set on the loop itself goes before a global one, and the latest one set replaces
// the one before, be it function or object. With no sleep time left at all the loop falls back to
// 1000 ms.
TEST(SvcEventLoop, TheNearestSleepTimeCounts) {
  Svc_EventLoop loop;
  auto older = std::make_unique<Sleep>(1);
  auto newer = std::make_unique<Sleep>(2);
  older.reset();
  EXPECT_EQ(loop.getSleepTime(), 2);
  newer.reset();
  EXPECT_EQ(loop.getSleepTime(), 1000);

  Sleep global(3), own(5, /*global=*/false);
  loop.setSleepTimeFunction([] { return 4; });
  EXPECT_EQ(loop.getSleepTime(), 4);
  loop.setSleepTime(&own);
  EXPECT_EQ(loop.getSleepTime(), 5);
}

TEST(SvcEventLoop, ItsEndRunsTheHandlersAndThenTheFunctions) {
  struct : ExitHandler {
    void onExit() override { trace += 'h'; }
  } handler;
  {
    Svc_EventLoop loop;
    // Added before the handler, yet it must run after it: the trace ends as "h0", with 0 as the
    // exit code.
    loop.addExitHandlerFunction([](int code) { trace += std::to_string(code); });
    loop.addExitHandler(&handler);
    EXPECT_TRUE(loop.run()) << "without a client there is nothing to wait for";
    // The end of run() is not the end of the loop. The handlers wait for its destruction at the
    // closing brace.
    EXPECT_EQ(trace, "");
  }
  EXPECT_EQ(trace, "h0");
}

TEST(SvcEventLoop, AsksToBeDisconnectedOnceForEachWishToExit) {
  createGlobalProxy();
  // Global, so that the passes of the loop below follow each other without waiting.
  const Sleep noWait(0);
  int pass = 0;
  struct : SRProxyShutdownListener {
    void proxyShutdown(ServiceRouter_Proxy*) override { passes.push_back(*pass); }
    const int* pass = nullptr;
    std::vector<int> passes;
  } requests;
  requests.pass = &pass;

  Condition condition(true, false, /*global=*/true);
  const Action script(
      [&] {
        globalProxy()->removeShutdownListener(&requests);
        // Exit is allowed in passes 1 to 3, refused in pass 4 and allowed again from pass 5. The
        // refusal ends the first wish, so requests are expected in passes 1 and 5 but not in 2, 3
        // or 6.
        condition.may = ++pass != 4;
        // The listener is registered anew in each pass up to the sixth. In the seventh the client
        // itself is shut down, which lets run() return.
        pass < 7 ? globalProxy()->addShutdownListener(&requests) : shutdownGlobalProxy(false);
      },
      true);
  EXPECT_TRUE(Svc_EventLoop().run());
  EXPECT_THAT(requests.passes, ElementsAre(1, 5));
}

TEST(DisconnectPacer, RepeatsAfterThirtySecondsAlsoAcrossTheWrapOfTheTicks) {
  // The ticks are signed 32-bit numbers. Starting at INT32_MAX - 5 the sum passes the largest
  // value and turns negative, and starting at -5 it passes 0. The pause must come out the same.
  for (const int32_t start : {0, INT32_MAX - 5, -5}) {
    DisconnectPacer pacer;
    // Before the first request it is due at once, whatever the tick.
    EXPECT_TRUE(pacer.isDue(start));
    pacer.requested(start);
    // Exactly 30000 ms is still too early, and 30001 ms is due.
    for (const int32_t ms : {1, 30000, 30001}) EXPECT_EQ(pacer.isDue(tickAfter(start, ms)), ms > 30000);
  }
}

}  // namespace
