// The event-log reader of docs/event-log.md, on what the DLL writes.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "loaded_dll.h"
#include "support/temp_dir.h"

extern "C" {
void connect_event_log(void (*connect)(const pelmar_registration_block*));
void print_event_log(FILE* out);
}

namespace {

using testing::ElementsAre;

// The printed lines, oldest first, without the time-stamp changes, which come whenever the counter's high
// half moves on. The first record of a new ring always brings one.
std::vector<std::string> printedRecords(const TempDir& dir) {
  const std::string path = dir.path("log.txt");
  FILE* out = std::fopen(path.c_str(), "w");
  print_event_log(out);
  std::fclose(out);

  std::vector<std::string> lines;
  std::istringstream printed(dir.read("log.txt"));
  for (std::string line; std::getline(printed, line);) lines.push_back(line);
  EXPECT_THAT(lines, testing::Not(testing::IsEmpty()));
  if (!lines.empty()) {
    EXPECT_EQ(lines.back(), "3 []  (0)");
  }
  std::erase_if(lines, [](const std::string& line) { return line.starts_with("3 "); });
  std::reverse(lines.begin(), lines.end());
  return lines;
}

TEST(DocumentedEventLogReader, PrintsTheRecordsOfARequest) {
  TempDir dir;
  DirectHost host;
  const LoadedDll dll;
  dll.open(host);
  connect_event_log(dll.registerEventLog);
  EXPECT_EQ(ask(host, "get_detect_rank "), "rank:0x3e7 ");
  pelmar_registration_block nothing{};
  nothing.version = 3;
  dll.registerEventLog(&nothing);

  EXPECT_THAT(printedRecords(dir),
              ElementsAre("20 []  (0)", "18 [Stack] FlashDriver[2,1]::msg_get_detect_rank (1)",
                          "4 [STP__FlashDriver [2,1]] RECV: get_detect_rank:  (0)",
                          "4 [STP__FlashDriver [2,1]] REPLY: get_detect_rank: rank:0x3e7 (0)",
                          "19 [Stack]  (1)", "21 []  (0)"));
}

TEST(DocumentedEventLogReader, PrintsTheHostsNegotiationToABlockRegisteredBeforeIt) {
  TempDir dir;
  DirectHost host;
  const LoadedDll dll;
  connect_event_log(dll.registerEventLog);
  dll.open(host);
  EXPECT_EQ(ask(host, "get_detect_rank "), "rank:0x3e7 ");
  pelmar_registration_block nothing{};
  nothing.version = 3;
  dll.registerEventLog(&nothing);

  EXPECT_THAT(
      printedRecords(dir),
      ElementsAre("20 []  (0)",
                  "4 [STP__FlashDriver [2,1]] RECV: CTL_MID_NEGOTIATE from service FlashDriver. localRN: "
                  "0x2, remoteRN: 0x1: name: \"host\", vstamp: \"1\", flags: 0 (0)",
                  "20 []  (0)", "18 [Stack] FlashDriver[2,1]::msg_get_detect_rank (1)",
                  "4 [STP__FlashDriver [2,1]] RECV: get_detect_rank:  (0)",
                  "4 [STP__FlashDriver [2,1]] REPLY: get_detect_rank: rank:0x3e7 (0)", "19 [Stack]  (1)",
                  "21 []  (0)"));
}

}  // namespace
