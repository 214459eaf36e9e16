#include "libcxxutil/containers/dyn_string.h"

#include <gmock/gmock.h>

#include <string>

#include "libcxxutil/containers/asprintf.h"
#include "support/allocation_tracker.h"
#include "support/message_capture.h"
#include "support/owned_text.h"

using namespace std::literals;

namespace {

// The text behind two characters that have been read.
DynString advanced(const char* text) {
  DynString buffer("..");
  buffer.append(text);
  buffer.advance(2);
  return buffer;
}

TEST(DynString, GrowsOnlyWhenFullAndStaysPutWithinItsReserve) {
  DynString text;
  text.append("1234567");
  EXPECT_EQ(text.capacity(), 8);
  text.appendChar('8');
  EXPECT_EQ(text.capacity(), 17);
  text.reserve(100);
  EXPECT_EQ(text.capacity(), 17 + 101);

  const AllocationTracker tracker;
  text.clear();
  text.reserve(100);
  text.appendN("ab", 1'000'000);
  EXPECT_STREQ(text.chars(), "ab");
  EXPECT_EQ(tracker.allocations(), 0);
}

TEST(DynString, StartsFromAnyText) {
  EXPECT_EQ(DynString("abc", 2).view(), "ab");
  EXPECT_EQ(DynString("abc", 9).view(), "abc");
  EXPECT_EQ(DynString("abc", -1).view(), "");
  EXPECT_EQ(DynString(nullptr).view(), "");
  EXPECT_EQ(DynString(UTString("abc")).capacity(), 4);

  const DynString source = advanced("abc");
  DynString copy(0);
  copy.assign(source);
  EXPECT_EQ(copy.view(), "abc");
  EXPECT_EQ(copy.capacity(), 4);
}

TEST(DynString, HoldsInnerNulsOnlyFromTerminate) {
  DynString text;
  text.appendChar('\0');
  text.terminate();
  text.appendChar('x');
  EXPECT_EQ(text.view(), "\0x"sv);
  EXPECT_EQ(text.lastChar(), 'x');
  text.advanceOne();
  EXPECT_STREQ(text.chars(), "x");
}

TEST(DynString, TakesTextFromInsideItself) {
  DynString text("abcd");
  text.append(text.chars() + 1);
  text.appendQuotedN(text.chars(), 7);
  EXPECT_STREQ(text.chars(), "abcdbcd\"abcdbcd\"");
  text.assign(text.chars() + 12);
  EXPECT_STREQ(text.chars(), "bcd\"");
}

TEST(DynString, TrimsWithoutPassingEitherEnd) {
  DynString text = advanced(" \ta b\t ");
  text.skipLeadingBlanks();
  text.trimTrailingBlanks();
  EXPECT_STREQ(text.chars(), "a b");
  text.chop();
  text.advance(-5);
  EXPECT_STREQ(text.chars(), "a ");
  text.advance(99);
  text.trimTrailingBlanks();
  text.chop();
  text.appendChar('x');
  EXPECT_STREQ(text.chars(), "x");
}

TEST(DynString, CountsRangesFromTheCursor) {
  const struct {
    int position, count;
    const char *inside, *outside;
  } cases[] = {{1, 1, "b", "acd"}, {1, -1, "bcd", "a"}, {2, 9, "cd", "ab"},  {0, 4, "abcd", ""},
               {1, 0, "", "abcd"}, {5, 1, "", "abcd"},  {-1, 1, "", "abcd"}, {1, -2, "", "abcd"}};
  for (const auto& [position, count, inside, outside] : cases) {
    DynString text = advanced("abcd");
    char buffer[4];
    EXPECT_EQ(std::string_view(buffer, text.copyOut(buffer, count, position)), inside);
    EXPECT_EQ(text.substring(position, count).view(), inside);
    text.erase(position, count);
    EXPECT_STREQ(text.chars(), outside);
  }

  const DynString text = advanced("a.a.");
  EXPECT_EQ(text.findChar('.', 2), 3);
  EXPECT_EQ(text.findChar('\0', 5), -1);
  EXPECT_EQ(text.find(".a"), 1);
}

TEST(DynString, ReleasesItsContentAndCanBeUsedAgain) {
  DynString text = advanced("cd");
  EXPECT_EQ(take(text.release()), "cd");
  EXPECT_STREQ(text.chars(), "");
  EXPECT_EQ(take(text.release()), "");
  text.append("new");
  EXPECT_STREQ(text.chars(), "new");
}

TEST(DynString, QuotesArgumentsThatNeedIt) {
  DynString text;
  for (const char* argument : {"a\\b", "a b", "\\\"", "'"}) text.appendArg(argument);
  text.appendArgN("cd e", 2);
  text.appendQuoted("");
  text.appendQuoted(nullptr);
  EXPECT_EQ(text.view(), R"(a\b"a b""\\\"""'"cd"")");
}

TEST(Asprintf, FormatsWithOneAllocationAndReportsANullFormat) {
  const AllocationTracker tracker;
  const std::string filler(3000, 'x');
  EXPECT_EQ(take(gen_asprintf("%d%s!", 7, filler.c_str())), "7" + filler + "!");
  EXPECT_EQ(tracker.allocations(), 1);

  const MessageCapture messages;
  EXPECT_EQ(gen_asprintf(nullptr), nullptr);
  EXPECT_THAT(messages.texts, testing::ElementsAre("[gen_asprintf]: Format was NULL (illegal)."));
}

}  // namespace
