#include "libcxxutil/containers/marshal_buffer.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/allocation_tracker.h"
#include "support/owned_text.h"

using namespace std::string_literals;
using testing::ElementsAre;

namespace {

std::string contents(const MarshalBuffer& buffer) { return std::string(buffer.data(), buffer.size()); }

MarshalBuffer reading(const std::string& bytes, bool tagged = false) {
  MarshalBuffer buffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  buffer.setTagged(tagged);
  return buffer;
}

template <typename T>
std::vector<T> readArray(const std::string& bytes, bool tagged, int32_t count) {
  std::vector<T> elements(count, 0x55);
  reading(bytes, tagged).getArray(elements.data(), count, sizeof(T));
  return elements;
}

void putText(MarshalBuffer& buffer, const std::string& text) {
  buffer.putText(text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace

TEST(MarshalBuffer, AlignsValuesAndReadsThemBack) {
  const std::string bytes =
      "\x01\0\x03\x02"
      "\x04\0\0\0"
      "\x08\x07\x06\x05"
      "\x01\0\0\0\x02\0\0\0"
      "\0\0\x80\x3f"
      "\0\0\0\xc0\0\0\0\0"
      "\0\0\0\0"
      "\x01\0\0\0\0\0\0\0"
      "\x03\0\0\0hi\0"
      "raw"s;
  MarshalBuffer writer;
  writer.putU8(1);
  writer.putU16(0x0203);
  writer.putU8(4);
  writer.putU32(0x05060708);
  writer.putU64(0x100000002);
  writer.putFloat(1);
  writer.putDouble(-2);
  writer.putString(nullptr);
  writer.putString("");
  writer.putString("hi");
  writer.putRaw("raw");
  EXPECT_EQ(contents(writer), bytes);

  MarshalBuffer reader = reading(bytes);
  EXPECT_EQ(reader.getU8(), 1);
  EXPECT_EQ(reader.getU16(), 0x0203);
  EXPECT_EQ(reader.getU8(), 4);
  EXPECT_EQ(reader.getU32(), 0x05060708u);
  EXPECT_EQ(reader.getU64(), 0x100000002u);
  EXPECT_EQ(reader.getFloat(), 1);
  EXPECT_EQ(reader.getDouble(), -2);
  EXPECT_EQ(reader.getStringCopy(), nullptr);
  EXPECT_EQ(take(reader.getStringCopy()), "");
  EXPECT_STREQ(reader.getStringRef(), "hi");
  EXPECT_EQ(reader.remaining(), 3);
}

TEST(MarshalBuffer, TaggingSwapsTheWordsAndAddsElementSizes) {
  const uint64_t wide[] = {0x100000002};
  const uint16_t narrow[] = {3, 4};
  for (const bool tagged : {false, true}) {
    const std::string bytes = tagged ? "\2\0\0\0\1\0\0\0\x08\0\0\0\2\0\0\0\1\0\0\0\2\0\0\0\2\0\3\0\4\0"s
                                     : "\1\0\0\0\2\0\0\0\1\0\0\0\2\0\0\0\2\0\0\0\3\0\4\0"s;
    MarshalBuffer writer;
    writer.setTagged(tagged);
    writer.putU64(wide[0]);
    writer.putArray(wide, 1, 8);
    writer.putCountedArray(narrow, 2, 2);
    EXPECT_EQ(contents(writer), bytes);

    MarshalBuffer reader = reading(bytes, tagged);
    EXPECT_EQ(reader.getU64(), wide[0]);
    uint64_t element = 0;
    reader.getArray(&element, 1, 8);
    EXPECT_EQ(element, wide[0]);
    int32_t count = 0;
    const GenPtr<uint16_t> elements(static_cast<uint16_t*>(reader.getCountedArray(&count, 2)));
    EXPECT_THAT(std::vector(elements.get(), elements.get() + count), ElementsAre(3, 4));
  }
}

TEST(MarshalBuffer, ConvertsStoredElementsToTheWantedSize) {
  const std::string words = "\2\0\x01\x81\x02\x82"s;
  EXPECT_THAT(readArray<uint32_t>(words, true, 2), ElementsAre(0x8101, 0x8202));
  EXPECT_THAT(readArray<uint8_t>(words, true, 2), ElementsAre(1, 2));
  EXPECT_THAT(readArray<uint16_t>(words, true, 4), ElementsAre(0x8101, 0x8202, 0, 0));
  EXPECT_THAT(readArray<uint32_t>("\x08\0\0\0\1\0\0\0\2\0\0\0"s, true, 1), ElementsAre(1));
  EXPECT_THAT(readArray<uint32_t>("\3abcdef"s, true, 2), ElementsAre(0, 0));
  EXPECT_THAT(readArray<uint32_t>("\0abcdefg"s, true, 2), ElementsAre(0, 0));
}

TEST(MarshalBuffer, ShortReadsYieldWhatIsLeftAndStopAtTheEnd) {
  const std::pair<std::string, uint32_t> cases[] = {{"", 0}, {"\1", 1}, {"\1\2", 0x201}, {"\1\2\3", 0}};
  for (const auto& [bytes, value] : cases) {
    MarshalBuffer reader = reading(bytes);
    EXPECT_EQ(reader.getU32(), value);
    EXPECT_EQ(reader.readOffset(), reader.size());
    EXPECT_EQ(reader.getU64(), 0u);
  }

  const MarshalBuffer reader = reading("\1\2\3");
  int32_t offset = 1;
  EXPECT_EQ(reader.getU16At(&offset), 3);
  for (const int32_t outside : {-4, 3, INT32_MAX}) {
    offset = outside;
    EXPECT_EQ(reader.getU32At(&offset), 0u);
    EXPECT_EQ(offset, 3);
  }
  EXPECT_EQ(reader.readOffset(), 0);
}

TEST(MarshalBuffer, LengthsAndCountsFromTheWireAreNotTrusted) {
  const AllocationTracker tracker;
  for (const std::string& length : {"\x09\0\0\0"s, "\xff\xff\xff\x7f"s, "\xfc\xff\xff\xff"s}) {
    MarshalBuffer text = reading(length + "abcdefgh");
    EXPECT_EQ(text.getStringCopy(), nullptr);
    EXPECT_EQ(text.readOffset(), 12);

    MarshalBuffer array = reading(length + "abcdefghi");
    int32_t count = -1;
    const GenPtr<void> elements(array.getCountedArray(&count, 4));
    EXPECT_EQ(count, length[0] == '\xfc' ? 0 : 2);
    EXPECT_EQ(elements != nullptr, count > 0);
    EXPECT_GE(array.readOffset(), 4);
  }
  EXPECT_LE(tracker.largestRequest(), 16u);

  const MarshalBuffer unterminated = reading("\3\0\0\0abc"s);
  int32_t offset = 0;
  EXPECT_EQ(unterminated.getStringRefAt(&offset), nullptr);
  offset = 0;
  EXPECT_EQ(take(unterminated.getStringCopyAt(&offset)), "abc");
}

TEST(MarshalBuffer, WritesAtAnOffsetWithoutMovingTheEnd) {
  MarshalBuffer buffer;
  buffer.putU8(9);
  int32_t offset = 1;
  EXPECT_EQ(buffer.putU32At(&offset, 1), 8);
  EXPECT_EQ(buffer.putU64At(&offset, 0x200000003), 16);
  const std::string letters(100, 'x');
  EXPECT_EQ(buffer.putArrayAt(&offset, letters.data(), 100, 1), 116);
  EXPECT_EQ(buffer.setWriteOffset(offset), 1);
  EXPECT_EQ(contents(buffer), "\x09\0\0\0\1\0\0\0\2\0\0\0\3\0\0\0"s + letters);
}

TEST(MarshalBuffer, KeepsTheCursorInsideTheStorage) {
  MarshalBuffer buffer(10);
  buffer.putRaw("abcdef");
  EXPECT_EQ(buffer.setReadOffset(11), 0);
  EXPECT_EQ(buffer.skip(INT32_MIN), 6);
  EXPECT_EQ(buffer.skip(INT32_MAX), 0);
  buffer.seekFromEnd(7);
  EXPECT_EQ(buffer.readOffset(), 0);
  buffer.seekFromEnd(4);
  buffer.limit(-1);
  EXPECT_EQ(buffer.getU8(), 0);
  buffer.limit(INT32_MAX);
  EXPECT_EQ(buffer.size(), 10);
  buffer.limit(3);
  buffer.consume();
  EXPECT_EQ(contents(buffer), "cde");
  EXPECT_EQ(buffer.readOffset(), 0);
}

TEST(MarshalBuffer, GrowsByDoubling) {
  MarshalBuffer bytes;
  bytes.putU8(1);
  EXPECT_EQ(bytes.capacity(), 15);
  MarshalBuffer words;
  words.putU32(1);
  EXPECT_EQ(words.capacity(), 21);

  const AllocationTracker tracker;
  for (int i = 0; i < 100000; ++i) words.putU32(i);
  EXPECT_LE(tracker.allocations(), 15u);
}

TEST(MarshalBuffer, TurnsCrLfIntoLfWhereverTheTextIsCut) {
  const std::string text = "a\r\nb\rc\r\r\n\n\r";
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    MarshalBuffer buffer;
    putText(buffer, text.substr(0, cut));
    putText(buffer, text.substr(cut));
    EXPECT_EQ(contents(buffer), "a\nb\rc\r\n\n\r") << cut;
    EXPECT_EQ(buffer.expandNewlines(2), 11);
    EXPECT_EQ(contents(buffer), "a\nb\rc\r\r\n\r\n\r");
  }
}

TEST(MarshalBuffer, HandsOutLines) {
  MarshalBuffer buffer;
  EXPECT_EQ(buffer.getLine(true), nullptr);
  putText(buffer, "one\n\ntwo\0rest\r"s);
  EXPECT_EQ(take(buffer.getLine(false)), "one");
  EXPECT_EQ(take(buffer.getLine(false)), "");
  EXPECT_EQ(take(buffer.getLine(false)), "two");
  EXPECT_EQ(buffer.getLine(false), nullptr);
  EXPECT_EQ(take(buffer.getLine(true)), "rest\r");

  // The CR is gone by the time its LF comes.
  buffer.consume();
  putText(buffer, "\nnext");
  EXPECT_EQ(contents(buffer), "\nnext");
}
