#include "libcxxutil/events/log_stats.h"

#include <gmock/gmock.h>

#include <cstdlib>

#include "core/os.h"
#include "libcxxutil/events/idle_notifier.h"
#include "support/event_log_host.h"
#include "support/scoped_switch.h"

using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::Field;
using testing::IsEmpty;
using testing::Not;

namespace {

constexpr uint32_t kAnHourMs = 3600000;

int tracedOf(int calls, LogStats& stats) {
  int traced = 0;
  while (calls-- > 0) traced += stats.shouldLog();
  return traced;
}

LogRecord report(std::string name, uint64_t count) {
  return {PELMAR_RECORD_UINT64, std::move(name), "", count};
}

class Statistics : public testing::Test {
 protected:
  EventLogHost host;
};

}  // namespace

TEST_F(Statistics, ABusyFunctionIsSwitchedOffAtItsSecondTest) {
  LogStats first("first()", "", kAnHourMs, 100);
  LogStats second("second()", "", kAnHourMs, 2);
  EXPECT_EQ(tracedOf(1000, first), 199);
  EXPECT_EQ(tracedOf(10, second), 3);

  const auto messages = host.messages("LogSpam");
  ASSERT_THAT(messages, ElementsAre(EndsWith(": first(), logging disabled"), testing::_));
  EXPECT_EQ(messages[1], std::to_string(std::atoi(messages[0].c_str()) + 1) + ": second(), logging disabled");
}

TEST_F(Statistics, EachHundredSlowerThanTheWindowKeepsTheTracingOnForAHundredMore) {
  LogStats stats("f()", "", 25, 100);
  EXPECT_EQ(tracedOf(199, stats), 199);
  os_sleep_ms(50);
  EXPECT_EQ(tracedOf(1000, stats), 100);
  EXPECT_THAT(host.messages("LogSpam"), ElementsAre(EndsWith(": f(), logging disabled")));
}

TEST_F(Statistics, ASlowFunctionStaysOn) {
  LogStats stats("slow()", "", 1, 1);
  for (int call = 0; call < 4; ++call) {
    EXPECT_TRUE(stats.shouldLog());
    os_sleep_ms(20);
  }
}

TEST_F(Statistics, TracingComesBackAfterAQuietSpellWhileOthersAreBusy) {
  LogStats stats("f()", "", 200, 10);
  LogStats other("other()", "", 0, 1000);
  while (stats.shouldLog()) {
  }
  EXPECT_EQ(tracedOf(20, stats), 0);

  // The calls since the last report still count against it.
  os_sleep_ms(240);
  EXPECT_FALSE(stats.shouldLog());

  stats.report();
  os_sleep_ms(240);
  tracedOf(500, other);
  EXPECT_TRUE(stats.shouldLog());
  EXPECT_THAT(host.messages("LogSpam").back(), EndsWith(": f(), logging enabled, 22 calls blocked"));
}

TEST_F(Statistics, EachLivingCounterIsReportedAndStartedAgain) {
  QELLogStatsTimerListener listener;
  EXPECT_EQ(IdleNotifier::getGlobal()->getTimerInterval(&listener), 1000);
  LogStats stats("f()", "Stats__f()", 25, 100);
  { const LogStats gone("gone()", "Stats__gone()", 25, 100); }
  tracedOf(7, stats);

  listener.timerExpired(0);
  EXPECT_THAT(host.records(), Contains(report("Stats__f()", 7)));
  EXPECT_THAT(host.records(), Not(Contains(Field(&LogRecord::channel, "Stats__gone()"))));
  listener.timerExpired(0);
  EXPECT_EQ(host.records().back(), report("Stats__f()", 0));
}

TEST_F(Statistics, NoTimerRunsWithTheSwitchOffOrOnceTheListenerHasGone) {
  { const QELLogStatsTimerListener gone; }
  const ScopedSwitch off("ReportQELLogStats", false);
  const QELLogStatsTimerListener listener;
  EXPECT_EQ(IdleNotifier::getGlobal()->listenerCount(), 0);
}

TEST_F(Statistics, ThePassesAreTracedAndCounted) {
  { const LogScope silent("silent", false); }
  EXPECT_THAT(host.records(), IsEmpty());

  IdleNotifier notifier;
  notifier.notifyIdle(false);
  notifier.notifyTimers(false);
  notifier.notifySocketActivity(0, false, false);
  std::vector<std::string> trace;
  for (const LogRecord& record : host.records()) {
    trace.push_back(record.type == PELMAR_RECORD_SCOPE_EXIT ? "exit" : record.text);
  }
  EXPECT_THAT(trace, ElementsAre("void IdleNotifier::notifyIdle(bool)", "exit",
                                 "void IdleNotifier::notifyTimers(bool)", "exit",
                                 "void IdleNotifier::notifySocketActivity(signed int, bool, bool)", "exit"));

  QELLogStatsTimerListener().timerExpired(0);
  EXPECT_THAT(host.records(), Contains(report("Stats__void IdleNotifier::notifyTimers(bool)", 1)));
}
