#include "libcxxutil/events/idle_notifier.h"

#include <gmock/gmock.h>

#include <memory>

#include "libcxxutil/events/ut_time.h"
#include "shared/libcxxutil/events/scripted_listeners.h"
#include "support/patience.h"
#include "support/scoped_switch.h"

using testing::ElementsAre;
using testing::ExitedWithCode;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class Notifier : public testing::Test {
 protected:
  Journal pass() {
    notifier.notifySocketActivity(kForEverMs, /*dispatch=*/true, /*duringWait=*/false);
    return drain(journal);
  }

  Journal idle(bool duringWait = false) {
    notifier.notifyIdle(duringWait);
    return drain(journal);
  }

  void add(std::initializer_list<SocketListener*> listeners) {
    for (SocketListener* listener : listeners) notifier.addSocketListener(listener);
  }

  Journal journal;
  IdleNotifier notifier;
  ScriptedSocket a{journal, "a"}, b{journal, "b"}, c{journal, "c"};
};

}  // namespace

TEST_F(Notifier, ThereIsOnlyOneGlobalOne) {
  IdleNotifier* global = IdleNotifier::getGlobal();
  EXPECT_NE(global, &notifier);
  EXPECT_EQ(IdleNotifier::getGlobal(), global);
  EXPECT_EXIT(IdleNotifier(true), ExitedWithCode(1), HasSubstr("!global || globalNotifier == 0"));
}

TEST_F(Notifier, AListenerWithoutASocketIsReadyForAllThatItWants) {
  a.write = a.except = true;
  b.read = false;
  add({&a, &b});
  a.action = [&] { a.work = a.closed = true; };
  EXPECT_THAT(pass(), ElementsAre("a.read", "a.except", "a.write", "a.work", "a.closed"));
}

TEST_F(Notifier, WorkThatIsPendingMakesAPassOfItsOwn) {
  b.read = false;
  b.work = true;
  add({&a, &b});
  EXPECT_TRUE(notifier.hasPendingSocketWork());
  EXPECT_THAT(pass(), ElementsAre("b.work"));
}

TEST_F(Notifier, APassWithoutDispatchOnlyTakesNotes) {
  add({&a});
  notifier.notifySocketActivity(0, /*dispatch=*/false, false);
  EXPECT_FALSE(notifier.hasPendingSocketWork());

  notifier.setForcePoll(true);
  notifier.notifySocketActivity(0, /*dispatch=*/false, false);
  EXPECT_TRUE(notifier.hasPendingSocketWork());
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_TRUE(notifier.dispatchSocketActivity());
  EXPECT_FALSE(notifier.dispatchSocketActivity());
  EXPECT_THAT(journal, ElementsAre("a.read"));
}

TEST_F(Notifier, AListenerThatIsAddedAgainKeepsItsPlaceAndLosesItsNotes) {
  add({&a, &b, &c});
  notifier.notifySocketActivity(kForEverMs, /*dispatch=*/false, false);
  add({&a});
  EXPECT_EQ(notifier.listenerCount(), 3);
  EXPECT_THAT(pass(), ElementsAre("b.read", "c.read"));
  EXPECT_THAT(pass(), ElementsAre("a.read", "b.read", "c.read"));
}

TEST_F(Notifier, TheLastListenerFillsAGap) {
  add({&a, &b, &c});
  notifier.removeSocketListener(&a);
  notifier.removeSocketListener(&a);
  EXPECT_THAT(pass(), ElementsAre("c.read", "b.read"));
}

TEST_F(Notifier, AListenerMayDestroyItselfAndRemoveOthers) {
  auto doomed = std::make_unique<ScriptedSocket>(journal, "doomed");
  doomed->write = true;
  doomed->action = [&] {
    notifier.removeSocketListener(doomed.get());
    notifier.removeSocketListener(&b);
    doomed.reset();
  };
  add({&a, doomed.get(), &b, &c});
  EXPECT_THAT(pass(), ElementsAre("a.read", "doomed.read", "c.read"));
  EXPECT_EQ(notifier.listenerCount(), 2);
}

TEST_F(Notifier, TheTableMayGrowUnderACallback) {
  std::vector<ScriptedSocket> added(200, ScriptedSocket(journal, "added"));
  added.back().work = true;
  a.write = true;
  a.action = [&] {
    for (ScriptedSocket& listener : added) notifier.addSocketListener(&listener);
    a.action = nullptr;
  };
  add({&a});
  EXPECT_THAT(pass(), ElementsAre("a.read", "a.write", "added.work"));
  EXPECT_EQ(notifier.listenerCount(), 201);
}

TEST_F(Notifier, GapsStayUntilTheOutermostPassEnds) {
  add({&a, &b, &c});
  b.action = [&] {
    notifier.removeSocketListener(&a);
    notifier.removeSocketListener(&b);
    notifier.notifySocketActivity(0, true, false);
    EXPECT_EQ(notifier.listenerCount(), 3);
  };
  EXPECT_THAT(pass(), ElementsAre("a.read", "b.read", "c.read"));
  EXPECT_EQ(notifier.listenerCount(), 1);
}

TEST_F(Notifier, TheNextTimerEndsTheWait) {
  ScriptedTimer timer(journal, "timer");
  const int32_t began = ut_get_tick_count();
  notifier.addTimer(&timer, 50);
  int passes = 0;
  for (; journal.empty(); ++passes) {
    pass();
    notifier.notifyTimers(false);
  }
  EXPECT_GE(ticksBetween(began, ut_get_tick_count()), 50);
  EXPECT_LT(passes, 25);
}

TEST_F(Notifier, IdlersMayAddAndRemoveEachOther) {
  for (const size_t count : {3, 15, 16, 40}) {
    std::vector<ScriptedIdler> idlers;
    for (size_t i = 0; i <= count; ++i) idlers.emplace_back(journal, std::to_string(i));
    for (size_t i = count; i-- > 0;) notifier.addIdler(&idlers[i]);
    notifier.addIdler(&idlers[0]);
    idlers[0].action = [&] {
      for (size_t i = 0; i < count - 1; ++i) notifier.removeIdler(&idlers[i]);
      notifier.addIdler(&idlers[count]);
    };
    EXPECT_THAT(idle(), ElementsAre("0", std::to_string(count - 1)));

    idlers[count - 1].duringWaits = false;
    EXPECT_THAT(idle(/*duringWait=*/true), ElementsAre(std::to_string(count)));
    for (ScriptedIdler& idler : idlers) notifier.removeIdler(&idler);
  }
}

TEST_F(Notifier, ACompletionReachesTheListenersOfItsKeyOnceTheyAreReady) {
  ScriptedCompletion first(journal, "first", 7), late(journal, "late", 7), other(journal, "other", 8);
  other.id = 42;
  late.ready = false;
  for (CompletionListener* listener : {&first, &late, &other}) notifier.addCompletionListener(listener);
  EXPECT_EQ(notifier.lookupCompletion(42), 8u);
  EXPECT_EQ(notifier.lookupCompletion(43), 0u);
  EXPECT_EQ(notifier.lookupCompletion(0), 0u);

  notifier.completionArrived(7, 99);
  EXPECT_EQ(late.value, 99u);
  EXPECT_THAT(pass(), ElementsAre("first"));
  late.ready = true;
  EXPECT_THAT(pass(), ElementsAre("late"));

  notifier.completionArrived(8, 1);
  EXPECT_TRUE(notifier.removeCompletionListener(&other));
  EXPECT_FALSE(notifier.removeCompletionListener(&other));
  EXPECT_FALSE(notifier.dispatchObjectActivity());
}

TEST_F(Notifier, EndlessCompletionsStarveTheSocketsOnlyWithTheSwitchOff) {
  ScriptedCompletion busy(journal, "busy", 1);
  busy.action = [&] { notifier.completionArrived(1, 0); };
  notifier.addCompletionListener(&busy);
  notifier.completionArrived(1, 0);
  add({&a});
  EXPECT_THAT(pass(), ElementsAre("busy", "a.read"));

  const ScopedSwitch off("FixSocketActivityStarvation", false);
  EXPECT_THAT(pass(), ElementsAre("busy"));
}
