#include "libcxxutil/containers/ut_string.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/allocation_tracker.h"

using namespace std::literals;

namespace {

TEST(UTString, TellsNullFromEmptyOnlyByIsNull) {
  const AllocationTracker tracker;
  UTString bothNull("x");
  bothNull.assignConcat(nullptr, nullptr);
  UTString oneEmpty;
  oneEmpty.assignConcat3(nullptr, nullptr, "");

  for (const UTString& text : {UTString(), UTString(nullptr), UTString(nullptr, 3), bothNull}) {
    EXPECT_TRUE(text.isNull());
    EXPECT_STREQ(text.chars(), "");
  }
  for (const UTString& text : {UTString(""), UTString("abc", 0), UTString("\0bc", 3), oneEmpty}) {
    EXPECT_FALSE(text.isNull());
    EXPECT_TRUE(text.empty() && text == UTString());
  }
  EXPECT_EQ(tracker.allocations(), 1);
}

TEST(UTString, CopiesShareUntilOneIsChanged) {
  const std::function<void(UTString&)> changes[] = {
      [](UTString& s) { s.appendChar('!'); },       [](UTString& s) { s.setChar(1, 'X'); },
      [](UTString& s) { s.exchangeChar(1, 'X'); },  [](UTString& s) { s.erase(0, 1); },
      [](UTString& s) { s.replace(0, 1, "long"); }, [](UTString& s) { s.appendFormat("%d", 1); },
      [](UTString& s) { *s.reserve(1) = 'x'; },     [](UTString& s) { s.clear(); },
  };
  const AllocationTracker tracker;
  for (const auto& change : changes) {
    UTString built("ab");
    built.append("c");
    for (const UTString& source : {UTString("abc"), built}) {
      UTString copy = source;
      EXPECT_EQ(copy.chars(), source.chars());
      change(copy);
      EXPECT_NE(copy.view(), "abc");
      EXPECT_STREQ(source.chars(), "abc");
    }
  }
  EXPECT_EQ(tracker.liveBlocks(), 0);
}

TEST(UTString, MovingLeavesTheNullString) {
  UTString source("abc");
  const char* chars = source.chars();
  UTString target("old");
  target = std::move(source);
  EXPECT_EQ(target.chars(), chars);
  EXPECT_TRUE(source.isNull());
}

TEST(UTString, AppendingGrowsGeometrically) {
  const AllocationTracker tracker;
  UTString text;
  for (int i = 0; i < 100'000; ++i) text.appendChar('x');
  EXPECT_EQ(text.chars(), std::string(100'000, 'x'));
  EXPECT_LE(tracker.allocations(), 14);
}

TEST(UTString, AppendingNothingChangesNothing) {
  UTString text;
  text.append(nullptr);
  text.append("abc", -1);
  text.appendString("");
  text.appendChar('\0');
  text.appendQuoted("");
  text.appendMaybeQuoted(nullptr);
  text.assignQuoted(nullptr);
  EXPECT_TRUE(text.isNull());
}

TEST(UTString, TakesTextFromInsideItself) {
  const struct {
    std::function<void(UTString&)> change;
    const char* expected;
  } cases[] = {
      {[](UTString& s) { s = s.chars() + 2; }, "cdef"},
      {[](UTString& s) { s.assign(s.chars() + 1, 2); }, "bc"},
      {[](UTString& s) { s.assignConcat3(s.chars() + 4, "-", s.chars()); }, "ef-abcdef"},
      {[](UTString& s) { s.assignQuoted(s.chars() + 4); }, "\"ef\""},
      {[](UTString& s) { s.appendQuoted(s.chars()); }, "abcdef\"abcdef\""},
      {[](UTString& s) { s.replace(1, 1, s.chars() + 2); }, "acdefcdef"},
      {[](UTString& s) { s.replace(0, 5, s.chars() + 4); }, "eff"},
      {[](UTString& s) { s.format("<%s>", s.chars()); }, "<abcdef>"},
      {[](UTString& s) { s.appendFormat("%s%s", s.chars(), s.chars() + 4); }, "abcdefabcdefef"},
      {[](UTString& s) { s.wrap(80, s.chars() + 4, nullptr); }, "efabcdef"},
      {[](UTString& s) { s.appendString(s), s.append(s.chars()); }, "abcdefabcdefabcdefabcdef"},
  };
  for (const auto& [change, expected] : cases) {
    UTString plain("abcdef");
    UTString built;
    built.append("abcdef");
    change(plain);
    change(built);
    EXPECT_STREQ(plain.chars(), expected);
    EXPECT_STREQ(built.chars(), expected);
  }
}

TEST(UTString, ErasesAndReplacesRanges) {
  const struct {
    int position, count;
    const char *erased, *replaced;
  } cases[] = {
      {1, 2, "ade", "aXYZde"},  {1, 4, "a", "aXYZ"},         {3, 99, "abc", "abcXYZ"},
      {2, -1, "ab", "abXYZ"},   {2, 0, "abcde", "abXYZcde"}, {5, 1, "abcde", "abcdeXYZ"},
      {6, 1, "abcde", "abcde"}, {-1, 1, "abcde", "abcde"},   {1, -2, "abcde", "abcde"},
  };
  for (const auto& [position, count, erased, replaced] : cases) {
    SCOPED_TRACE(testing::Message() << position << ", " << count);
    UTString text("abcde");
    text.erase(position, count);
    EXPECT_EQ(text.view(), erased);
    EXPECT_STREQ(text.chars(), erased);
    text = "abcde";
    text.replace(position, count, "XYZ");
    EXPECT_EQ(text.view(), replaced);
    EXPECT_STREQ(text.chars(), replaced);
  }
}

TEST(UTString, SettingANulCutsButExchangingOneDoesNot) {
  UTString text("abcde");
  EXPECT_EQ(text.exchangeChar(2, '\0'), 'c');
  EXPECT_EQ(text.view(), "ab\0de"sv);
  EXPECT_EQ(text.exchangeChar(5, 'x'), '\0');
  text.setChar(2, 'C');
  text.setChar(4, '\0');
  text.setChar(4, 'x');
  text.append("!");
  EXPECT_EQ(text.view(), "abCd!");
}

TEST(UTString, YieldsRanges) {
  const UTString text("abcde");
  EXPECT_EQ(text.substr(0, 5).chars(), text.chars());
  EXPECT_EQ(text.substr(1, 2).view(), "bc");
  EXPECT_EQ(text.substr(3, 4).view(), "de");
  EXPECT_EQ(text.substr(3).view(), "de");
  EXPECT_TRUE(text.substr(5).isNull() && text.substr(-1).isNull() && text.substr(1, 0).isNull());
  EXPECT_TRUE(text.substr(1, -2).isNull());

  char buffer[] = "......";
  for (const int beyond : {6, 99}) EXPECT_EQ(text.copyTo(buffer, -1, beyond), 0);
  EXPECT_EQ(text.copyTo(buffer, 2, 1), 2);
  EXPECT_STREQ(buffer, "bc....");
  EXPECT_EQ(text.copyTo(buffer, 9, 3), 3);
  EXPECT_STREQ(buffer, "de");
}

TEST(UTString, SearchesWithinItsBounds) {
  const UTString text("abcabc");
  EXPECT_EQ(text.find('b', 2), 4);
  EXPECT_EQ(text.find('\0'), 6);
  EXPECT_EQ(text.find('\0', 7), -1);
  EXPECT_EQ(text.findText("bc", 2), 4);
  EXPECT_EQ(text.findText("", 7), -1);
  EXPECT_EQ(text.findText("cb"), -1);
  EXPECT_EQ(text.rfindText("bc"), 4);
  EXPECT_EQ(text.rfindText("bc", 5), 1);
  EXPECT_EQ(text.rfindText("bc", 2), -1);
  EXPECT_EQ(text.rfindText("bc", 7), -1);
}

TEST(UTString, OrdersTheFirstByteSignedAndTheRestUnsigned) {
  const char* ascending[] = {"\x80", "\xFFz", "", "A", "Az", "A\x80", "B"};
  for (size_t i = 0; i < std::size(ascending); ++i) {
    for (size_t j = 0; j < std::size(ascending); ++j) {
      const UTString a(ascending[i]);
      const char* b = ascending[j];
      EXPECT_TRUE((a <=> UTString(b)) == (i <=> j)) << i << j;
      EXPECT_TRUE((a <=> std::string_view(b)) == (i <=> j)) << i << j;
      EXPECT_EQ(a.less(b), i < j);
      EXPECT_EQ(a.notEquals(b), i != j);
    }
  }
  EXPECT_TRUE(UTString("").equalsCString(nullptr));
  EXPECT_FALSE(UTString("\x80").less(nullptr));
}

TEST(UTString, HashesLikeElf) {
  EXPECT_EQ(UTString("abc").hash(1000), ((97 * 16 + 98) * 16 + 99) % 1000);
  EXPECT_EQ(UTString("a longer text").hash(UINT32_MAX), 0x0F34C844);
}

TEST(UTString, QuotesBackslashesAndDoubleQuotesOnly) {
  UTString text;
  text.assignQuoted(R"(a\"'b)");
  EXPECT_EQ(text.view(), R"("a\\\"'b")");

  text.clear();
  for (const char* word : {"a\tb\\", "c d", "'"}) text.appendMaybeQuoted(word);
  text.appendMaybeQuoted("ef g", 2);
  EXPECT_EQ(text.view(), "a\tb\\\"c d\"\"'\"ef");
}

TEST(UTString, FormatsTextsOfAnyLength) {
  for (const size_t size : {0, 253, 254, 255, 5000}) {
    const std::string filler(size, 'x');
    UTString text("old");
    text.format("%s%d", filler.c_str(), 42);
    text.appendFormat("%c", '!');
    EXPECT_EQ(text.view(), filler + "42!");
  }
  EXPECT_EQ(("<" + UTString("a") + UTString("b") + ">").view(), "<ab>");
}

TEST(UTString, WrapsAtBlanksAndLineFeeds) {
  const struct {
    const char *text, *wrapped;
    int breaks;
  } cases[] = {
      {"", "> ", 0},
      {"one two", "> one two", 0},
      {"one two three four five", "> one two\n....three\n....four\n....five", 3},
      {"unbreakable_word", "> unbreakable_word", 0},
      {"unbreakable_word\tx", "> unbreakable_word\n....x", 1},
      {"a\nb c\n", "> a\n....b c\n", 1},
  };
  for (const auto& [text, wrapped, breaks] : cases) {
    UTString out("old");
    int count = -1;
    UTString(text).wordWrap(&out, 12, "> ", "....", &count);
    EXPECT_EQ(out.view(), wrapped);
    EXPECT_EQ(count, breaks) << text;
  }
}

}  // namespace
