#include <gmock/gmock.h>

#include <memory>

#include "libcxxutil/events/alarm_handler.h"
#include "libcxxutil/events/idle_notifier.h"
#include "libcxxutil/events/timer_queue.h"
#include "libcxxutil/events/ut_time.h"
#include "shared/libcxxutil/events/scripted_listeners.h"

using testing::ElementsAre;
using testing::ExitedWithCode;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

struct Alarm : AlarmHandler {
  Alarm(Journal& journal, int32_t ms) : AlarmHandler(ms), journal(journal) {}
  ~Alarm() override { journal.push_back("deleted"); }

  void alarm() override {
    journal.push_back("alarm");
    restart();  // too late to have any effect
  }

  Journal& journal;
};

class Timers : public testing::Test {
 protected:
  Journal fire(int32_t now, bool duringWait = false) {
    queue.fireDue(now, duringWait);
    return drain(journal);
  }

  Journal journal;
  TimerQueue queue;
  ScriptedTimer a{journal, "a"}, b{journal, "b"}, c{journal, "c"};
};

}  // namespace

TEST_F(Timers, FireByDueTimeAndThenInTheOrderOfAdding) {
  queue.add(&c, 100, 1000);
  queue.add(&a, 100, 1000);
  queue.add(&b, 50, 1010);
  EXPECT_THAT(fire(1059), IsEmpty());
  EXPECT_THAT(fire(1100), ElementsAre("b", "c", "a"));
}

TEST_F(Timers, ALateOneFiresOnceAndCountsFromThatPass) {
  queue.add(&a, 100, 1000);
  EXPECT_EQ(queue.msUntilNext(1250, false), 0);
  EXPECT_THAT(fire(1250), ElementsAre("a"));
  EXPECT_EQ(queue.msUntilNext(1250, false), 100);
  EXPECT_THAT(fire(1350), ElementsAre("a"));
}

TEST_F(Timers, KeepTheirOrderAcrossTheWrapOfTheTicks) {
  queue.add(&a, 20, INT32_MAX - 10);
  queue.add(&b, 5, INT32_MAX - 10);
  EXPECT_THAT(fire(INT32_MAX - 5), ElementsAre("b"));
  queue.remove(&b);
  EXPECT_EQ(queue.msUntilNext(INT32_MAX, false), 10);
  EXPECT_THAT(fire(INT32_MIN + 9), ElementsAre("a"));
}

TEST_F(Timers, AWaitPassesOverThoseThatDoNotFireInIt) {
  a.duringWaits = false;
  queue.add(&a, 10, 0);
  EXPECT_EQ(queue.msUntilNext(0, true), kNoTimer);
  queue.add(&b, 30, 0);
  EXPECT_EQ(queue.msUntilNext(0, true), 30);
  EXPECT_THAT(fire(30, true), ElementsAre("b"));
  EXPECT_THAT(fire(30), ElementsAre("a"));
}

TEST_F(Timers, ACallbackMayRemoveReplaceAndAddTimers) {
  auto doomed = std::make_unique<ScriptedTimer>(journal, "doomed");
  for (ScriptedTimer* timer : {&a, doomed.get(), &b}) queue.add(timer, 0, 0);
  a.action = [&] {
    queue.remove(&a);
    queue.remove(doomed.get());
    doomed.reset();
    queue.remove(&b);
    queue.add(&b, 0, 0);
    queue.add(&c, 0, 0);
  };
  EXPECT_THAT(fire(0), ElementsAre("a"));
  EXPECT_THAT(fire(0), ElementsAre("b", "c"));
}

TEST_F(Timers, ANestedPassDoesNotFireTheRunningOnesAgain) {
  queue.add(&a, 10, 0);
  queue.add(&b, 10, 0);
  queue.add(&c, 15, 0);
  a.action = [&] { queue.fireDue(15, false); };
  EXPECT_THAT(fire(10), ElementsAre("a", "c", "b"));
}

TEST_F(Timers, ResettingLeavesOneTimerAndMakesNone) {
  IdleNotifier notifier;
  EXPECT_FALSE(notifier.resetTimer(&a, 10));
  EXPECT_EQ(notifier.getTimerInterval(&a), kNoTimer);
  EXPECT_EQ(a.getNotifier(), nullptr);

  notifier.addTimer(&a, 90000);
  notifier.addTimer(&a, 50000);
  EXPECT_EQ(a.getNotifier(), &notifier);
  EXPECT_EQ(notifier.getTimerInterval(&a), 50000);
  EXPECT_TRUE(notifier.resetTimer(&a, 70000));
  EXPECT_EQ(notifier.getTimerInterval(&a), 70000);
  EXPECT_EQ(notifier.listenerCount(), 1);
}

TEST_F(Timers, AnAlarmFiresOnceOutsideWaitsAndDeletesItself) {
  IdleNotifier& notifier = *IdleNotifier::getGlobal();
  new Alarm(journal, 0);
  notifier.notifyTimers(/*duringWait=*/true);
  EXPECT_THAT(journal, IsEmpty());
  notifier.notifyTimers(/*duringWait=*/false);
  EXPECT_THAT(journal, ElementsAre("alarm", "deleted"));
  EXPECT_EQ(notifier.listenerCount(), 0);
}

TEST_F(Timers, AnAlarmCanBePutOffAndCancelled) {
  IdleNotifier& notifier = *IdleNotifier::getGlobal();
  {
    Alarm alarm(journal, 0);
    notifier.resetTimer(&alarm, 60000);
    while (notifier.msUntilNextTimer(false) > 59950) notifier.notifySocketActivity(10, true, false);
    const int32_t restarted = ut_get_tick_count();
    alarm.restart();
    const int32_t left = notifier.msUntilNextTimer(false);
    EXPECT_GE(left + ticksBetween(restarted, ut_get_tick_count()), 60000);
    EXPECT_EQ(notifier.listenerCount(), 1);
  }
  EXPECT_EQ(notifier.listenerCount(), 0);
}

TEST_F(Timers, AnAlarmAfterTheEndOfTheGlobalNotifierIsFatal) {
  EXPECT_EXIT((delete IdleNotifier::getGlobal(), new Alarm(journal, 0)), ExitedWithCode(1),
              HasSubstr("Unable to get IdleNotifier in AlarmHandler."));
}
