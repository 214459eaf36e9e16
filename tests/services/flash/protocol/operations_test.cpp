#include <gmock/gmock.h>

#include <string>

#include "services/flash/protocol/flash_fixture.h"
#include "services/flash/protocol/host_document.h"
#include "support/allocation_tracker.h"
#include "support/event_log_host.h"
#include "support/message_capture.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

struct Operation {
  const char* request;
  const char* call;
  const char* reply;
};

// In the order of their ids.
const Operation kOperations[] = {
    {"asynchronous_erase bi:0xa00000001 ", "asynchronous_erase a00000001", "async:0x2 "},
    {"blank_map bi:0xa00000001 block:0x2 page_bytes:0x3 map_bytes:0x5 einfo_set:0x6 ",
     "blank_map a00000001 2 3 5 1",
     "map:{ count:0x2 data:(0x2 )[ 0x4 0xff  ]  } einfo:{ id:0x7 str:\"e\"  } "},
    {"block_crc bi:0xa00000001 block:0x2 einfo_set:0x3 ", "block_crc a00000001 2 1",
     "einfo:{ id:0x4 str:\"e\"  } crc:0xa00000005 "},
    {"block_erase_done bi:0xa00000001 block:0x2 einfo_set:0x3 ", "block_erase_done a00000001 2 1",
     "einfo:{ id:0x4 str:\"e\"  } done:0x5 "},
    {"block_erased bi:0xa00000001 block:0x2 einfo_set:0x3 ", "block_erased a00000001 2 1",
     "einfo:{ id:0x4 str:\"e\"  } erased:0x5 "},
    {"copy_to_flash bi:0xa00000001 block:0x2 buf_start_addr:{ 0xb00000003  } buf_end_addr:{ 0xb00000004  } "
     "flash_start_addr:{ 0xb00000005  } einfo_set:0x6 ",
     "copy_to_flash a00000001 2 @b:3 @b:4 @b:5 1", "einfo:{ id:0x7 str:\"e\"  } "},
    {"detect base:{ 0xb00000001  } bi:0xa00000002 option:\"6\" ", "detect @b:1 a00000002 '6'",
     "detected:0x3 algorithms_selected:0x4 geometry_selected:0x5 "},
    {"driver_valid bi:0xa00000001 arch_info:{ count:0x2 data:(0x2 )[ 0x2 0xffffffff  ]  } ",
     "driver_valid a00000001 [2,ffffffff]", "valid:0x3 err_msg:\"4\" "},
    {"driver_version bi:0xa00000001 size:0x3 einfo_set:0x4 ", "driver_version a00000001 3 1",
     "str:\"2\" einfo:{ id:0x5 str:\"e\"  } "},
    {"find_chip_in_db ti:0xa00000001 bank:0x2 algorithms_in:0x4 geometry_in:0x5 userdir:\"8\" sitedir:\"9\" "
     "sitedefaultdir:\"10\" ",
     "find_chip_in_db a00000001 2 1 1 '8' '9' '10'",
     "device_detected:0x3 algorithms_selected:0x6 geometry_selected:0x7 "},
    {"get_agent_size bi:0xa00000001 ", "get_agent_size a00000001", "size:0x2 "},
    {"get_detect_rank ", "get_detect_rank", "rank:0x1 "},
    {"get_flash_type bi:0xa00000001 ", "get_flash_type a00000001", "ftype:0x2 "},
    {"program_direct bi:0xa00000001 block:0x2 buffer:{ count:0x2 data:(0x2 )[ 0x3 0xff  ]  } start_addr:{ "
     "0xb00000004  } einfo_set:0x5 ",
     "program_direct a00000001 2 [3,ff] @b:4 1", "einfo:{ id:0x6 str:\"e\"  } "},
    {"read_array bi:0xa00000001 address:{ 0xb00000002  } size:0x3 einfo_set:0x5 ",
     "read_array a00000001 @b:2 3 1",
     "data:{ count:0x2 data:(0x2 )[ 0x4 0xff  ]  } einfo:{ id:0x6 str:\"e\"  } "},
    {"reset bi:0xa00000001 block:0x2 einfo_set:0x3 ", "reset a00000001 2 1", "einfo:{ id:0x4 str:\"e\"  } "},
    {"start_block_erase bi:0xa00000001 block:0x2 einfo_set:0x3 ", "start_block_erase a00000001 2 1",
     "einfo:{ id:0x4 str:\"e\"  } "},
    {"verify bi:0xa00000001 block:0x2 buffer:{ count:0x2 data:(0x2 )[ 0x3 0xff  ]  } einfo_set:0x4 ",
     "verify a00000001 2 [3,ff] 1", "einfo:{ id:0x5 str:\"e\"  } good:0x6 "},
};

using FlashOperations = FlashFixture;

}  // namespace

TEST_F(FlashOperations, EachGetsItsInputsAndAnswersWithItsOutputsByIdAndByName) {
  const AllocationTracker tracker;
  int32_t id = 0;
  for (const auto& [request, call, reply] : kOperations) {
    driver->calls.clear();
    EXPECT_EQ(ask(request, id++), reply);
    EXPECT_EQ(ask(request), reply);
    EXPECT_THAT(driver->calls, ElementsAre(call, call));
  }
  EXPECT_EQ(id, driver->receiveCount());
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

TEST_F(FlashOperations, FieldsMayBeShuffledUnknownOrMissing) {
  ask(R"(program_direct einfo_set:0x100 x:{ bi:9 } start_addr:{ 16 } buffer:{ data:(1)[ 0x1fe ] } bi:-1)");
  ask("program_direct");
  ask("detect option:null ");
  EXPECT_THAT(driver->calls, ElementsAre("program_direct ffffffffffffffff 0 [fe] @0:10 1",
                                         "program_direct 0 0 [] @0:0 0", "detect @0:0 0 null"));
}

TEST_F(FlashOperations, AreTracedAndLogged) {
  const EventLogHost events;
  ask("verify bi:0x100000000 block:-1 buffer:{ count:2 data:(2)[ 1 255 ] } einfo_set:5 ");
  EXPECT_THAT(events.records(),
              ElementsAre(testing::Field(&LogRecord::type, PELMAR_RECORD_RAW_INT_20),
                          testing::AllOf(testing::Field(&LogRecord::type, PELMAR_RECORD_SCOPE_ENTER),
                                         testing::Field(&LogRecord::text, "FlashDriver[2,1]::msg_verify")),
                          LogRecord{PELMAR_RECORD_MESSAGE, kChannel,
                                    "RECV: verify: bi:0x100000000, block:0xffffffff, buffer:{count:0x2 "
                                    "data:0x1, 0xff, }, einfo_set:0x1"},
                          LogRecord{PELMAR_RECORD_MESSAGE, kChannel,
                                    R"(REPLY: verify: einfo:{id:0x5 str:"e"}, good:0x6)"},
                          testing::Field(&LogRecord::type, PELMAR_RECORD_SCOPE_EXIT),
                          testing::Field(&LogRecord::type, PELMAR_RECORD_RAW_INT_21)));
}

TEST_F(FlashOperations, RunWithoutAReplyAndWithoutLogs) {
  const EventLogHost events;
  host.send(Packet{.flags = STP_FLAG_ONE_WAY, .body = "get_detect_rank "});
  host.send(Packet{.flags = STP_FLAG_ONE_WAY, .body = "detect base:{ 0x1000000ab } "});
  EXPECT_THAT(received, IsEmpty());

  driver->setSendLog(nullptr);
  driver->setReceiveLog(nullptr);
  EXPECT_EQ(ask("get_detect_rank "), "rank:0x1 ");
  EXPECT_EQ(driver->calls.size(), 3u);
  EXPECT_THAT(
      events.messages(kChannel),
      ElementsAre("RECV: get_detect_rank: ", R"(RECV: detect: base:00000001000000ab, bi:0x0, option:"")"));
}

TEST_F(FlashOperations, AnUnknownOneGetsAnEmptyReplyAndLeavesNoTrace) {
  const EventLogHost events;
  for (const char* request : {"get_detect_ran ", "get_detect_ranks ", ""}) EXPECT_EQ(ask(request), "");
  for (const int32_t id : {18, -2, INT32_MAX}) EXPECT_EQ(ask("get_detect_rank ", id), "");
  EXPECT_THAT(driver->calls, IsEmpty());
  EXPECT_THAT(events.messages(kChannel), IsEmpty());
}

TEST_F(FlashOperations, AnArrayHoldsWhatIsReallyThere) {
  const std::pair<const char*, const char*> cases[] = {
      {"{ count:0x7fffffff data:(0x7fffffff )[ 1 2 ] }", "[1,2]"},
      {"{ count:9 data:(1)[ 1 2 ] }", "[1]"},
      {"{ count:-1 data:(2)[ 1 2 ] }", "[1,2]"},
      {"{ count:2 data:(0x80000000 )[ 1 2 ] }", "[]"},
      {"{ count:2 data:[ 1 2 ] }", "[]"},
      {"{ count:2 }", "[]"},
      {"7", "[]"},
      {"{ count:3 data:(3)[ 1", "[1]"}};
  const EventLogHost events;
  const MessageCapture warnings;
  const AllocationTracker tracker;
  for (const auto& [record, elements] : cases) {
    ask(std::string("driver_valid bi:1 arch_info:") + record);
    EXPECT_EQ(driver->calls.back(), std::string("driver_valid 1 ") + elements) << record;
  }
  EXPECT_EQ(events.messages(kChannel)[0],
            "RECV: driver_valid: bi:0x1, arch_info:{count:0x2 data:0x1, 0x2, }");
  EXPECT_LT(tracker.largestRequest(), 1000u);
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

TEST_F(FlashOperations, ABodyThatIsCutOrDamagedAnywhereIsStillAnswered) {
  const MessageCapture warnings;
  const AllocationTracker tracker;
  for (const int32_t id : {5, 6, 9, 13}) {
    const auto& [request, call, reply] = kOperations[id];
    for (size_t i = 0; request[i]; ++i) {
      ASSERT_EQ(ask({request, i}, id), reply) << i;
      for (const char c : std::string_view("\"\\{}[]():\0", 10)) {
        ASSERT_EQ(ask(std::string(request).replace(i, 1, 1, c), id), reply) << i << c;
      }
    }
  }
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

TEST_F(FlashOperations, ALargeBufferArrivesWholeAndItsLogLineIsCut) {
  constexpr int kBytes = 0x10000;
  std::string elements;
  std::string expected;
  for (int i = 0; i < kBytes; ++i) {
    elements += "0x" + shown(i % 251) + " ";
    expected += (i > 0 ? "," : "") + shown(i % 251);
  }
  const EventLogHost events;
  ask("verify bi:1 block:2 buffer:{ count:0x10000 data:(0x10000 )[ " + elements + " ]  } einfo_set:1 ");
  EXPECT_TRUE(driver->calls.at(0) == "verify 1 2 [" + expected + "] 1");
  const std::string line = events.messages(kChannel).at(0);
  EXPECT_THAT(line, StartsWith("RECV: verify: bi:0x1, block:0x2, buffer:{count:0x10000 data:0x0, 0x1, "));
  EXPECT_EQ(line.size(), 16383u);
}

TEST_F(FlashOperations, TheHostDocumentShowsEachWithItsRequestItsReplyAndItsSchema) {
  received.clear();
  host.send(Packet{.type = STP_TYPE_CONTROL, .id = CTL_MID_INTERFACE, .flags = STP_FLAG_WANTS_REPLY});
  ASSERT_EQ(received.size(), 1u);
  std::vector<std::string> schemas;  // in the order of the ids, each in its quotes
  const std::string interface = received[0].text();
  for (size_t start = interface.find("fmt:\""); start != interface.npos;
       start = interface.find("fmt:\"", start)) {
    start += 4;
    const size_t end = interface.find('"', start + 1) + 1;
    schemas.push_back(interface.substr(start, end - start));
  }
  ASSERT_EQ(schemas.size(), std::size(kFlashOperations));

  std::vector<TableRow> served;
  for (const STPMessageDescriptor& operation : kFlashOperations) {
    // The driver fills every output, and only outputs go into the reply.
    const std::string reply = ask(std::string(operation.name) + " ");
    served.push_back(documentedMessage(operation, fieldNames(reply)));
    served.back().insert(served.back().begin(), std::to_string(operation.id));
    served.back().push_back(schemas.at(operation.id));
  }
  EXPECT_THAT(documentedTable("## The operations"), testing::ElementsAreArray(served));
}
