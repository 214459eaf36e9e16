/*
 * Checks the binary body of STP messages in both directions against one hand-built byte string.
 * STPBinary works on the buffer of an STPMessage: put calls append fields and setTag closes the
 * body, while get calls look fields up by id inside the window of the open record. Opening a
 * record stores the former window in a Window, so records are closed innermost first, each with
 * its own Window. Damaged bodies are expected to give zeros, nulls or shortened arrays.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "stp_transport/wire/stp_bmsg.h"
#include "support/allocation_tracker.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "support/scoped_switch.h"
#include "support/wire_bytes.h"

using namespace std::string_literals;
using testing::ElementsAre;

namespace {

// Puts nine header words (36 bytes, the last one being the flags) before the body. The returned
// message is read after the joined bytes, a temporary, are gone.
STPMessage received(const std::string& body, int32_t flags = 0) {
  const auto size = static_cast<int32_t>(body.size());
  return STPMessage((words({36, size, 0, 0, 0, 0, 15, 0, flags}) + body).data(), 36, size);
}

// A tag word holds the id from bit 8 up, so 0x324 is field 3. For numbers the lowest digit is the
// size in bytes, yet a smaller value still takes a whole word. Strings, records and arrays have a
// length word that leaves out padding: "hi" counts 3 with its zero byte but fills 4. Record 9 has
// length 24: 8 for field 3, 8 for the tag and length of the element record 0x040, 8 for its
// content.
const std::string kEveryKind = words({0x121, 0x81, 0x222, 0x8002, 0x324, 3, 0x428, 1, 2}) +
                               words({0x534, 0x3f800000, 0x638, 0xc0000000, 0}) + words({0x710, 3}) +
                               "hi\0\0"s + words({0x810, 0}) +
                               words({0x940, 24, 0x324, 9, 0x040, 8, 0x324, 10}) +
                               words({0xa50, 4, 0x00060005, 0xb50, 8, 2, 0x00060005, 0});

}  // namespace

TEST(BinaryBody, WritesEachKindOfField) {
  STPMessage message(0, 0, STP_TYPE_BINARY, 0, 0, 0, 0, 0);
  STPBinary body(message);
  body.putU8(1, 0x81);
  body.putU16(2, 0x8002);
  body.putU32(3, 3);
  // Without the tagged flag the high word goes first, so this is stored as 1, 2.
  body.putU64(4, 0x100000002);
  body.putFloat(5, 1);
  body.putDouble(6, -2);
  body.putString(7, "hi");
  body.putString(8, nullptr);
  int32_t outer = 0;
  int32_t inner = 0;
  body.beginNamedRecord(&outer, 9);
  body.putU32(3, 9);
  body.beginRecord(&inner);
  body.putU32(3, 10);
  body.endRecord(inner);
  body.endRecord(outer);
  const uint16_t elements[] = {5, 6};
  body.putArray(10, elements, 2, 2);
  body.putCountedArray(11, elements, 2, 2);
  // Appends the closing zero word and updates bodyBytes, so it has to precede the comparison.
  message.setTag(2);
  EXPECT_EQ(std::string(message.textStart(), message.header().bodyBytes), kEveryKind);
}

TEST(BinaryBody, ReadsEachKindOfFieldInOrder) {
  STPMessage message = received(kEveryKind);
  STPBinary body(message);
  EXPECT_EQ(body.getU8(1), 0x81);
  EXPECT_EQ(body.getU16(2), 0x8002);
  EXPECT_EQ(body.getU32(3), 3u);
  EXPECT_EQ(body.getU64(4), 0x100000002u);
  EXPECT_EQ(body.getFloat(5), 1);
  EXPECT_EQ(body.getDouble(6), -2);
  EXPECT_STREQ(body.getStringRef(7), "hi");
  EXPECT_EQ(body.getStringCopy(8), nullptr);

  STPBinary::Window outer;
  STPBinary::Window inner;
  EXPECT_TRUE(body.openRecord(&outer, 9));
  // Field 10 exists at the top level, but the search ends with record 9.
  EXPECT_EQ(body.findTag(10), 0u);
  EXPECT_TRUE(body.openElementRecord(&inner));
  EXPECT_EQ(body.getU32(3), 10u);
  body.closeRecord(inner);
  EXPECT_EQ(body.getU32(3), 9u);
  body.closeRecord(outer);

  uint16_t elements[3] = {9, 9, 9};
  body.getArray(10, elements, 3, 2);
  // The body holds two of the three requested elements, and the third is cleared instead of
  // keeping its 9.
  EXPECT_THAT(elements, ElementsAre(5, 6, 0));
  int32_t count = 0;
  const GenPtr<uint16_t> counted(static_cast<uint16_t*>(body.getCountedArray(11, &count, 2)));
  EXPECT_THAT(std::vector(counted.get(), counted.get() + count), ElementsAre(5, 6));
}

TEST(BinaryBody, FindsFieldsOutOfOrderAndReadsAbsentOnesAsZero) {
  STPMessage message = received(kEveryKind);
  STPBinary body(message);
  EXPECT_EQ(take(body.getStringCopy(7)), "hi");
  EXPECT_EQ(body.getU32(99), 0u);
  EXPECT_EQ(body.getU32(3), 3u);
  EXPECT_EQ(body.getU32(-1), 0u);
  STPBinary::Window saved;
  EXPECT_FALSE(body.openRecord(&saved, 99));
  // A failed open still leaves an empty window behind, which hides even field 1. closeRecord is
  // therefore needed after a false result too.
  EXPECT_EQ(body.getU8(1), 0);
  body.closeRecord(saved);
  EXPECT_EQ(body.getU8(1), 0x81);

  // With the tagged flag the low word comes first: 1, 2 reads as 0x200000001.
  STPMessage tagged = received(words({0x428, 1, 2}), STP_FLAG_TAGGED);
  EXPECT_EQ(STPBinary(tagged).getU64(4), 0x200000001u);
}

TEST(BinaryBody, TheSwitchDecidesWhetherAFieldIsFoundTwice) {
  for (const bool on : {true, false}) {
    const ScopedSwitch fix("FixOutOfOrderSTPTagFinding", on);
    for (const bool inOrder : {true, false}) {
      STPMessage message = received(words({0x124, 1, 0x224, 2, 0x224, 3}));
      STPBinary body(message);
      if (inOrder) body.getU32(1);
      EXPECT_EQ(body.getU32(2), 2u);
      // Reading field 1 first makes the first field 2 the next in line, and reading it moves on to
      // the 3. Found by a search instead, it is passed only with the switch on; with it off, the
      // second call finds the same 2 again.
      EXPECT_EQ(body.getU32(2), on || inOrder ? 3u : 2u);
    }
  }
}

TEST(BinaryBody, ANegativeLengthIsAnEmptyValue) {
  const MessageCapture warnings;
  STPMessage message = received(words({0x140, 0, 0x240, -8, 0x310, -4, 0x424, 4}));
  STPBinary body(message);
  // The search has to step forward over the lengths 0, -8 and -4 to get here.
  EXPECT_EQ(body.getU32(4), 4u);
  EXPECT_EQ(body.getStringCopy(3), nullptr);
  for (const int32_t id : {1, 2}) {
    STPBinary::Window saved;
    body.openRecord(&saved, id);
    EXPECT_EQ(message.buffer().remaining(), 0);
    body.closeRecord(saved);
  }
  // The list is complete: one message for each record, and none for the string's -4.
  EXPECT_THAT(warnings.texts, ElementsAre("findTag: Length is 0\n", "findTag: Length is -8\n"));
}

TEST(BinaryBody, AValueNeverReachesBeyondItsRecord) {
  const AllocationTracker tracker;
  // The string claims at least 9 bytes where its record has 8 left. The ninth would still lie in
  // the body, so only the record's end can stop the read.
  for (const int32_t length : {9, INT32_MAX}) {
    STPMessage message = received(words({0x140, 16, 0x210, length, 0x61616161, 0x61616161}) +
                                  words({0x340, 16, 0x450, length, INT32_MAX, 7, 0x524, 5}));
    STPBinary body(message);
    STPBinary::Window saved;
    body.openRecord(&saved, 1);
    EXPECT_EQ(body.getStringCopy(2), nullptr);
    body.closeRecord(saved);
    body.openRecord(&saved, 3);
    int32_t count = 0;
    const GenPtr<void> elements(body.getCountedArray(4, &count, 4));
    // The count word claims INT32_MAX, but just 4 bytes follow it in the record, which is one
    // element.
    EXPECT_EQ(count, 1);
    body.closeRecord(saved);
    EXPECT_EQ(body.getU32(5), 5u);
  }
  // The packet itself has 36 + 56 = 92 bytes, so an allocation sized by a claimed INT32_MAX would
  // show.
  EXPECT_LT(tracker.largestRequest(), 100u);
}

TEST(BinaryBody, ABodyThatBreaksOffIsReadAsFarAsItGoes) {
  const MessageCapture warnings;
  for (size_t length = 0; length <= kEveryKind.size(); ++length) {
    STPMessage message = received(kEveryKind.substr(0, length));
    STPBinary body(message);
    for (int32_t id = 11; id > 3; --id) take(body.getStringCopy(id));
    // The tag takes 4 bytes and the value's low byte comes next, so 5 bytes are enough.
    EXPECT_EQ(body.getU8(1), length > 4 ? 0x81 : 0);
    EXPECT_LE(message.buffer().size(), static_cast<int32_t>(36 + length));
  }
}
