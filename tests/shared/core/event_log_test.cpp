#include "core/event_log.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <span>
#include <string>
#include <vector>

#include "core/os.h"
#include "support/event_log_host.h"

using testing::_;
using testing::ElementsAre;

namespace {

class EventLog : public testing::Test {
 protected:
  // The words of the one record written since the last call, without a time-stamp change before it.
  std::vector<uint32_t> takeWords(size_t count) {
    const std::span written(host.ring.start, host.ring.write);
    const bool changed = written.size() == count + 2 && written[1] == PELMAR_RECORD_TIMESTAMP_CHANGE;
    host.clear();
    return {written.begin() + (changed ? 2 : 0), written.end()};
  }

  EventLogHost host;
};

}  // namespace

TEST_F(EventLog, WritesEachKindOfRecordWordForWord) {
  PELMAR_LogMessage("ab", "hello");
  EXPECT_THAT(takeWords(6), ElementsAre(_, 0x6261, 0x6c6c6568, 0x6f, 4 | 8 << 16, 4));
  PELMAR_LogMessage_5("info", nullptr);
  EXPECT_THAT(takeWords(5), ElementsAre(_, 0x6f666e69, 0, 8, 5));
  PELMAR_LogInt32_7(nullptr, -2);
  EXPECT_THAT(takeWords(5), ElementsAre(_, 0, 0xfffffffe, 4, 7));
  PELMAR_LogFloat_11("f", 1.0f);
  EXPECT_THAT(takeWords(5), ElementsAre(_, 0x66, 0x3f800000, 4, 11));
  PELMAR_LogUInt64("u", 0x1122334455667788);
  EXPECT_THAT(takeWords(6), ElementsAre(_, 0x75, 0x55667788, 0x11223344, 4, 12));
  PELMAR_LogDouble_17("d", 2.0);
  EXPECT_THAT(takeWords(6), ElementsAre(_, 0x64, 0, 0x40000000, 4, 17));
  PELMAR_LogRawInt(9, true);
  EXPECT_THAT(takeWords(3), ElementsAre(_, 9, 20));
  PELMAR_LogRawInt(9, false);
  EXPECT_THAT(takeWords(3), ElementsAre(_, 9, 21));
  pelmar_function_exit_id(77);
  EXPECT_THAT(takeWords(4), ElementsAre(_, 77, 0, 2));

  pelmar_scope scope{"s", 4};
  PELMAR_ScopeEnter(&scope, "in");
  EXPECT_THAT(takeWords(6), ElementsAre(_, 0x73, 0x6e69, 4 | 4 << 16, 5, 18));
  PELMAR_ScopeExit(&scope);
  EXPECT_THAT(takeWords(5), ElementsAre(_, 0x73, 4, 5, 19));
}

TEST_F(EventLog, WrapsBehindTheLimitAndNotesAChangedHighWord) {
  uint32_t* const beyond = host.ring.write = host.ring.limit + 1;
  host.ring.last_timestamp_high = 0xfffffff0;
  PELMAR_LogRawInt(9, true);
  EXPECT_EQ(host.ring.end_mark, beyond);
  EXPECT_THAT(std::vector(host.ring.start, host.ring.write), ElementsAre(0xfffffff0, 3, _, 9, 20));
  EXPECT_NE(host.ring.last_timestamp_high, 0xfffffff0);
}

TEST_F(EventLog, TheLargestRecordFitsTheRoomBehindTheLimit) {
  const std::string text(20000, 't');
  pelmar_scope scope{text.c_str()};
  host.ring.start = host.ring.write = host.ring.limit;
  host.ring.last_timestamp_high = 0xfffffff0;
  PELMAR_ScopeEnter(&scope, text.c_str());
  EXPECT_EQ(host.ring.write - host.ring.limit, 2 + 1 + 64 + 4096 + 3);
  EXPECT_THAT(host.records(), ElementsAre(LogRecord{18, text.substr(0, 255), text.substr(0, 16383), 1}));
}

TEST_F(EventLog, LongFormattedTextsNeedTheHostsMemory) {
  const std::string text(20000, 't');
  PELMAR_LogMessageF("c", "%.128s", text.c_str());
  PELMAR_LogMessageF("c", "%s.", text.c_str());
  PELMAR_LogMessageF("c", nullptr);
  host.block.alloc = nullptr;
  PELMAR_SharedLibraryRegistrationCallbackV2(&host.block);
  PELMAR_LogMessageF("c", "%s.", text.c_str());
  PELMAR_LogMessageF("c", "%s", text.c_str());
  EXPECT_THAT(host.messages("c"), ElementsAre(text.substr(0, 128), text.substr(0, 16383), "(null)",
                                              text.substr(0, 127), text.substr(0, 16383)));
}

TEST_F(EventLog, ScopesLogTheirDepthAndNeverGoBelowZero) {
  pelmar_scope scope{"s"};
  PELMAR_ScopeExit(&scope);
  PELMAR_ScopeEnter(&scope, "a");
  PELMAR_ScopeEnterF(&scope, "b%d", 1);
  PELMAR_ScopeExitF(&scope, "c%d", 2);
  PELMAR_ScopeExitText(&scope, "d");
  PELMAR_ScopeExitF(&scope, "e");
  EXPECT_THAT(host.records(), ElementsAre(LogRecord{18, "s", "a", 1}, LogRecord{18, "s", "b1", 2},
                                          LogRecord{19, "s", "c2", 2}, LogRecord{19, "s", "d", 1}));
  EXPECT_EQ(scope.depth, 0u);
}

TEST_F(EventLog, AWriterTakesTypedRecordsAndOutlivesAnOlderBlock) {
  static std::string written;
  host.block.writer = [](const char* channel, const void* text, uint32_t type, uint32_t) {
    written = channel + std::to_string(type) + static_cast<const char*>(text);
    errno = EIO;
    os_set_last_error(1);
  };
  PELMAR_SharedLibraryRegistrationCallbackV2(&host.block);
  host.block.version = 2;
  host.block.writer = nullptr;
  PELMAR_SharedLibraryRegistrationCallbackV2(&host.block);

  errno = ENOENT;
  os_set_last_error(5);
  PELMAR_LogMessage("c", "text");
  EXPECT_EQ(os_last_error(), 5u);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(written, "c4text");

  pelmar_function_enter();
  EXPECT_THAT(host.records(), ElementsAre(testing::FieldsAre(1, "", "", testing::Ne(0u))));
  EXPECT_EQ(host.tracingActive, 1);
}

TEST_F(EventLog, CopiesTextsIntoTheHostsMemory) {
  pelmar_host_string* holder = pelmar_strdup_host("text");
  ASSERT_NE(holder, nullptr);
  EXPECT_STREQ(holder->text, "text");
  pelmar_free_host_string(holder);
}

TEST(EventLogWithoutHost, DropsRecordsButCountsDepth) {
  pelmar_scope scope{"s"};
  PELMAR_ScopeEnterF(&scope, "%d", 1);
  pelmar_function_exit();
  EXPECT_EQ(scope.depth, 1u);
  EXPECT_EQ(PELMAR_GetThreadLog(), nullptr);
  EXPECT_EQ(pelmar_strdup_host("text"), nullptr);
  EXPECT_EQ(PELMAR_GetSharedLibraryLoggingVersion(), 4);
}
