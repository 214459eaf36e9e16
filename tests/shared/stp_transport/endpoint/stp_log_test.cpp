#include "stp_transport/endpoint/stp_log.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "stp_transport/endpoint/stp_file_log.h"
#include "stp_transport/endpoint/stp_specclass.h"
#include "stp_transport/endpoint/time_of_day.h"
#include "support/allocation_tracker.h"
#include "support/event_log_host.h"
#include "support/owned_text.h"
#include "support/temp_dir.h"

using testing::ElementsAre;

namespace {

struct RecordingLog : STPLog {
  void output(const char* text) override { lines.emplace_back(text); }

  std::vector<std::string> lines;
};

// Each takes the address of the one before it.
struct LoggingEndpoint : STPSpecClass {
  LoggingEndpoint() : STPSpecClass({.groupName = "Group"}) {}

  int32_t defaultLocalRN() const override { return 2; }
  int32_t defaultRemoteRN() const override { return 1; }

  static void* operator new(size_t) {
    alignas(LoggingEndpoint) static char place[sizeof(LoggingEndpoint)];
    return place;
  }
  static void operator delete(void*) {}
};

void writeLine(STPLog& log, const std::string& text, const STPSpecClass* originator = nullptr) {
  const STPLogLine line(log, originator, true);
  log.append(text.c_str());
}

bool matches(const std::string& text, const std::string& pattern) {
  return std::regex_match(text, std::regex(pattern));
}

const std::string kTime = R"(\d\d:\d\d:\d\d\.\d{6})";

}  // namespace

TEST(STPLog, ALineHasALineFeedOnlyInTheOutput) {
  const EventLogHost host;
  RecordingLog log;
  {
    const STPLogLine line(log, nullptr, true);
    log.append("SEND: ");
    log.append(nullptr);
    log.appendBytes("xyz", 1);
    log.printf(" %s=%d ", "n", 5);
    log.appendHex32(255, true);
    log.appendHex64(0xA00000000, true);
    log.appendHex32(0, false);
  }
  writeLine(log, "ended\n");
  writeLine(log, "");
  EXPECT_THAT(host.messages("NULL originator"),
              ElementsAre("SEND: x n=5 0xff, 0xa00000000, 0x0", "ended", ""));
  EXPECT_THAT(log.lines, ElementsAre("SEND: x n=5 0xff, 0xa00000000, 0x0\n", "ended\n", "\n"));
}

TEST(STPLog, ALineGoesOutUnderThePresentDisplayName) {
  const EventLogHost host;
  STPLog log;
  auto endpoint = RefPtr<LoggingEndpoint>::adopt(new LoggingEndpoint);
  endpoint->setTransport(nullptr, 0, 0, 0);
  writeLine(log, "first", endpoint.get());
  endpoint->setTransport(nullptr, 7, 8, 0);
  writeLine(log, "second", endpoint.get());
  endpoint.reset();
  endpoint = RefPtr<LoggingEndpoint>::adopt(new LoggingEndpoint);
  endpoint->setTransport(nullptr, 5, 6, 0);
  writeLine(log, "at the same address", endpoint.get());
  EXPECT_THAT(host.messages("STP__Group [2,1]"), ElementsAre("first"));
  EXPECT_THAT(host.messages("STP__Group [7,8]"), ElementsAre("second"));
  EXPECT_THAT(host.messages("STP__Group [5,6]"), ElementsAre("at the same address"));
}

TEST(STPLog, AnUnfinishedLineIsReportedAndDropped) {
  const EventLogHost host;
  STPLog log;
  log.logStart(nullptr, true);
  log.append("lost");
  writeLine(log, "kept");
  EXPECT_THAT(host.messages("STPLogError"), ElementsAre("logStart called but still have log data"));
  EXPECT_THAT(host.messages("NULL originator"),
              ElementsAre("logStart called but still have log data", "kept"));
}

TEST(STPLog, AFixedLogCutsItsLineWithoutAllocating) {
  const EventLogHost host;
  RecordingLog log;
  const AllocationTracker tracker;
  const std::string start(16380, 'a');
  for (const bool formatted : {false, true}) {
    const STPLogLine line(log, nullptr, true);
    log.append(start.c_str());
    EXPECT_TRUE(log.wantsText());
    formatted ? log.printf("%#x", 0x123) : log.appendHex32(0x123, true);
    EXPECT_FALSE(log.wantsText());
    log.append("more");
  }
  EXPECT_THAT(host.messages("NULL originator"), ElementsAre(start + "0x1", start + "0x1"));
  EXPECT_THAT(log.lines, ElementsAre(start + "0x\n", start + "0x\n"));
  EXPECT_EQ(tracker.allocations(), 0u);
}

TEST(STPLog, AGrowableLogKeepsAllAndShrinksAfterALongLine) {
  RecordingLog log;
  log.setGrowable(true);
  const std::string fills(16383, 'a');
  const std::string exceeds(100000, 'b');
  writeLine(log, fills);
  {
    const STPLogLine line(log, nullptr, true);
    log.printf("<%s>", exceeds.c_str());
  }
  log.setGrowable(false);
  writeLine(log, exceeds);
  EXPECT_TRUE(log.lines ==
              std::vector({fills + "\n", "<" + exceeds + ">\n", exceeds.substr(0, 16382) + "\n"}));
}

TEST(STPLog, ALineThatReachesNobodyIsNotAssembled) {
  STPLog log;
  {
    const STPLogLine line(log, nullptr, true);
    EXPECT_FALSE(log.wantsText());
    log.append("unheard");
  }
  const EventLogHost host;
  writeLine(log, "heard");
  EXPECT_THAT(host.records(), ElementsAre(LogRecord{PELMAR_RECORD_MESSAGE, "NULL originator", "heard"}));
}

TEST(STPLog, FileLogsWriteLinesAndCloseOnlyTheirOwnFile) {
  const TempDir dir;
  FILE* file = std::fopen(dir.path("log").c_str(), "wb");
  {
    STPFileLog borrowing(file, false);
    STPFileLog fileless(nullptr, true);
    writeLine(borrowing, "plain");
    writeLine(fileless, "nowhere");
  }
  {
    TimestampedSTPFileLog owning(file, true);
    writeLine(owning, "stamped");
  }
  EXPECT_PRED2(matches, dir.read("log"), "plain\n" + kTime + ": stamped\n");
}

TEST(STPLog, TheStdErrLogStampsItsLines) {
  TimestampedSTPStdErrLog log;
  testing::internal::CaptureStderr();
  writeLine(log, "100%d");
  EXPECT_PRED2(matches, testing::internal::GetCapturedStderr(), kTime + ": 100%d\r?\n");
}

TEST(TimeOfDay, IsTheLocalTime) {
  const auto localMinute = [] {
    const std::time_t now = std::time(nullptr);
    char text[8];
    return std::string(text, std::strftime(text, sizeof text, "%H:%M", std::localtime(&now)));
  };
  const std::string before = localMinute();
  const std::string time = take(STPLog::timeOfDay());
  EXPECT_THAT(time.substr(0, 5), testing::AnyOf(before, localMinute()));
  EXPECT_PRED2(matches, time, kTime);
  EXPECT_PRED2(matches, ut_time_of_day(), kTime);
}
