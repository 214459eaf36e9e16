#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "stp_transport/wire/stp_message.h"
#include "support/allocation_tracker.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "support/texts.h"
#include "support/wire_bytes.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// A received message, whose storage ends right behind its terminator.
STPMessage received(const std::string& body) {
  const auto size = static_cast<int32_t>(body.size());
  return STPMessage((words({32, size, 0, 0, 0, 0, 14, 0}) + body).data(), 32, size);
}

template <typename T>
std::vector<T> readElements(STPMessage& message, const char* name) {
  const AsciiArray array(message, name);
  int32_t count = -1;
  const GenPtr<T> elements(message.getIntElements<T>(array.claimedCount(), &count));
  EXPECT_EQ(elements == nullptr, count == 0);
  return {elements.get(), elements.get() + count};
}

}  // namespace

TEST(AsciiBody, WritesEachKindOfToken) {
  STPMessage message = STPMessage::outgoingAscii("call");
  message.putNamedHex("zero", 0);
  message.putNamedHex("n", 0xF00DCAFE);
  message.putNamedHex64("small", 5);
  message.putNamedHex64("large", 0xFFFFFFFF00000000);
  message.putNamedString("s", "a\"b\\c\nd\t");
  message.putNamedString("none", nullptr);
  message.putNamedWord("w", "a\"b");
  message.putNamedWord("noWord", nullptr);
  message.putNamedRawQuoted("raw", "a\\b");
  message.putRawQuoted(nullptr);
  message.beginNamedStruct("in");
  message.beginNamedArray("list", 2);
  message.putHexElements<uint8_t>({{0, 0xFF}});
  message.endArray();
  message.beginArray(-1);
  message.putHexElements<uint16_t>({{0x8000, 0x10}});
  message.putHexElements<uint32_t>({{0x10000001}});
  message.endArray();
  message.endStruct();
  message.appendText("end");
  message.appendRawBytes("\0no", 3);
  message.appendRawBytes("ings", 3);
  EXPECT_STREQ(message.textStart(),
               "call zero:0x0 n:0xf00dcafe small:0x000000005 large:0xffffffff00000000 "
               "s:\"a\\\"b\\\\c\\nd\t\" none:null w:a\"b noWord: raw:\"a\\b\" \"\" "
               "in:{ list:(0x2 )[ 0x0 0xff  ] [ 0x8000 0x10 0x10000001  ]  } ending");
}

TEST(AsciiBody, ParsesNumbers) {
  const std::pair<const char*, int64_t> cases[] = {{"0x1F", 31},
                                                   {"-0x10", -16},
                                                   {"+7", 7},
                                                   {"017", 17},
                                                   {"0X1F", 0},
                                                   {"12ab", 12},
                                                   {"x", 0},
                                                   {"0x", 0},
                                                   {"  -3", -3},
                                                   {"", 0},
                                                   {"0x100000002", 0x100000002},
                                                   {"0x1ffffffffffffffff", -1},
                                                   {"4294967297", 0x100000001}};
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(received(text).getInt64(), value) << text;
    EXPECT_EQ(received(text).getInt(), static_cast<int32_t>(value)) << text;
  }
}

TEST(AsciiBody, ParsesStrings) {
  const std::pair<const char*, const char*> cases[] = {{R"(s:"plain" )", "plain"},
                                                       {R"(s:"" )", ""},
                                                       {R"(s:"a\"b\\c\nd\t" )", "a\"b\\c\ndt"},
                                                       {"s:null ", "<null>"},
                                                       {"s:word ", "<null>"},
                                                       {"t:\"other\" ", "<null>"},
                                                       {"s:\"open", "open"},
                                                       {R"(s:"a\nb\)", R"(a\nb\)"},
                                                       {R"(s:"a\\)", "a\\"}};
  for (const auto& [text, value] : cases) EXPECT_EQ(take(received(text).getNamedString("s")), value) << text;
}

TEST(AsciiBody, GivesWordsAndRawTextsWithoutCopies) {
  STPMessage message = STPMessage::incomingAscii(R"( call  w:a]b raw:"x\ny" bare:z )");
  const AllocationTracker tracker;
  EXPECT_EQ(message.peekWord(), "call");
  EXPECT_EQ(message.cursorPosition(), message.textStart());
  EXPECT_EQ(message.getWord(), "call");
  EXPECT_EQ(message.getNamedWord("w"), "a]b");
  EXPECT_EQ(message.getNamedQuotedRaw("raw"), "x\\ny");
  EXPECT_EQ(message.getNamedQuotedRaw("bare"), "");
  EXPECT_EQ(message.getNamedWord("absent"), "");
  EXPECT_EQ(tracker.allocations(), 0u);
}

TEST(AsciiBody, FindsFieldsInAnyOrderButNotBehindTheScan) {
  const std::string body = R"(ab:9 s:"} c:8" t:{ c:7 u:[ "]" { } ] } l:(0x1 )[ [ c:6 ] ] a:1 b:2 c:3 )";
  STPMessage shuffled = received(body);
  for (const char* name : {"c", "a", "b", "a"}) EXPECT_EQ(shuffled.getNamedInt(name), *name - 'a' + 1);

  STPMessage inOrder = received("a:1 b:2 c:3 ");
  EXPECT_EQ(inOrder.getNamedInt("a"), 1);
  EXPECT_EQ(inOrder.getNamedInt("b"), 2);
  EXPECT_EQ(inOrder.findField("a"), nullptr);
  EXPECT_EQ(inOrder.getNamedInt("c"), 3);
}

TEST(AsciiBody, LeavesStructsAndArraysThatWereReadInPart) {
  STPMessage message = received(R"(l:(3)[ { a:1 b:"}" c:2 } { b:"x" } { a:3 } ] n:(0x3 )[ 4 5 6 ] a:7 )");
  std::vector<int32_t> values;
  for (AsciiArray list(message, "l"); list.next();) {
    const AsciiStruct element(message);
    values.push_back(message.getNamedInt("a"));
    values.push_back(message.getNamedInt("b"));
  }
  {
    const AsciiArray numbers(message, "n");
    values.push_back(message.getInt());
  }
  EXPECT_STREQ(message.cursorPosition(), " a:7 ");
  {
    const AsciiStruct absent(message, "absent");
    values.push_back(message.getNamedInt("a"));
  }
  values.push_back(message.getNamedInt("a"));
  EXPECT_THAT(values, ElementsAre(1, 0, 0, 0, 3, 0, 4, 0, 7));
}

TEST(AsciiBody, WalksFieldsWhoseNamesAreUnknown) {
  STPMessage message = received("a:1 s:{ 2 \"x\" } ");
  const char* name = nullptr;
  ASSERT_NE(message.nextField(&name), nullptr);
  EXPECT_EQ(name, message.textStart());
  EXPECT_EQ(message.getInt(), 1);
  EXPECT_STREQ(message.nextField(&name), "{ 2 \"x\" } ");
  message.enterStructHere();
  EXPECT_STREQ(message.nextValue(), "2 \"x\" } ");
  EXPECT_STREQ(message.nextValue(), "\"x\" } ");
  EXPECT_EQ(message.nextValue(), nullptr);
  EXPECT_EQ(message.nextField(&name), nullptr);
  EXPECT_EQ(name, nullptr);
}

TEST(AsciiBody, AnArrayHoldsTheElementsThatAreClaimedAndThere) {
  const std::pair<const char*, std::vector<uint16_t>> cases[] = {
      {"(0x2 )[ 0x1 0x18000  ]", {1, 0x8000}},
      {"(010)[1 2 3 4 5 6 7 8 9]", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"(0x7fffffff )[ 1 2 ]", {1, 2}},
      {"(4)[ x \"1 2\" { 3 } 4z ]", {0, 0, 0, 4}},
      {"(-1)[ 1 ]", {}},
      {"(5)[ ]", {}},
      {"(5) 1", {}},
      {"[ ]", {}}};
  const MessageCapture warnings;
  const AllocationTracker tracker;
  for (const auto& [text, elements] : cases) {
    STPMessage message = received(std::string("l:") + text + " next:9 ");
    EXPECT_THAT(readElements<uint16_t>(message, "l"), ElementsAreArray(elements)) << text;
    EXPECT_EQ(message.getNamedInt("next"), 9) << text;
  }
  EXPECT_LT(tracker.largestRequest(), 100u);
  EXPECT_THAT(warnings.texts, IsEmpty());

  STPMessage uncounted = received("[ 1 2 ] ");
  STPMessage::AsciiLevel saved;
  EXPECT_EQ(uncounted.enterArray(&saved), 0);
  EXPECT_EQ(uncounted.getInt(), 1);
  EXPECT_THAT(warnings.texts, ElementsAre("unspecified stp ascii array size"));
}

TEST(AsciiBody, ALargeArrayCostsOneAllocationEachWay) {
  std::vector<uint8_t> bytes(1 << 20);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  STPMessage message = STPMessage::outgoingAscii(nullptr);
  const AllocationTracker tracker;
  message.beginNamedArray("l", 1 << 20);
  message.putHexElements<uint8_t>(bytes);
  message.endArray();
  EXPECT_TRUE(readElements<uint8_t>(message, "l") == bytes);
  EXPECT_EQ(tracker.allocations(), 2u);
}

TEST(AsciiBody, NoReaderPassesTheEndOfATextThatBreaksOff) {
  const std::string body = R"(call s:"a\"b\\" t:{ n:-0x1f l:(0x2 )[ 1 { "}" } ] } w:word r:"x" z:null )";
  const MessageCapture warnings;
  for (size_t length = 0; length <= body.size(); ++length) {
    STPMessage message = received(body.substr(0, length));
    const char* end = message.textStart() + length;
    message.getWord();
    EXPECT_EQ(message.findField("absent"), nullptr);
    take(message.getNamedString("z"));
    take(message.getNamedString("s"));
    {
      const AsciiStruct inner(message, "t");
      readElements<uint32_t>(message, "l");
      message.getNamedInt64("n");
    }
    message.getNamedQuotedRaw("r");
    message.getNamedWord("w");
    for (const char* name = nullptr; message.nextField(&name);) EXPECT_LT(name, end);
    EXPECT_LE(message.cursorPosition(), end);
  }
}

// Recursion would overflow the stack here, and a search through the rest for each element would take hours.
TEST(AsciiBody, HostileNestingTakesNoStackAndLinearTime) {
  constexpr int kTimes = 200000;
  const std::string nested = "n:" + repeated("{ [ ", kTimes) + repeated("] } ", kTimes) + "a:1 ";
  EXPECT_EQ(received(nested).getNamedInt("a"), 1);

  for (const char* element : {"{ id:[x:1 } ", "{ x:1 flags:[x:1 } ", "{ x:1 name:[x } ", "{ x } ",
                              "{ id:( x:1 } ", "{ id:1 name:[x } "}) {
    STPMessage message = received("l:(0x7fffffff)[ " + repeated(element, kTimes) + "] ");
    for (AsciiArray list(message, "l"); list.next();) {
      const AsciiStruct inside(message);
      message.getNamedInt("id");
      message.getNamedWord("name");
      message.getNamedInt("flags");
      ASSERT_LT(list.index(), kTimes);
    }
  }
}
