#include "libcxxutil/containers/string_list.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/allocation_tracker.h"

using testing::ElementsAre;

namespace {

std::vector<std::string> itemsOf(const StringList& list) {
  EXPECT_EQ(list.count(), std::distance(list.begin(), list.end()));
  return {list.begin(), list.end()};
}

TEST(StringList, AddsAndErasesAnywhere) {
  StringList list;
  list.popBack();
  StringList::Node* middle = list.append("c", "d");
  list.prepend("a", nullptr, "z");
  list.insertBefore(middle, "b");
  list.insertBefore(nullptr, "e");
  EXPECT_THAT(itemsOf(list), ElementsAre("az", "b", "cd", "e"));

  EXPECT_EQ(list.find("cd"), middle);
  EXPECT_EQ(list.erase(middle), list.tail());
  list.popFront();
  list.popBack();
  EXPECT_THAT(itemsOf(list), ElementsAre("b"));
}

TEST(StringList, CopiesShareTheirTextsAndCompareByThem) {
  const AllocationTracker tracker;
  {
    StringList list{"a", "b"};
    const std::unique_ptr<StringList> copy = StringList::copyOf(&list);
    EXPECT_EQ(copy->head()->text.chars(), list.head()->text.chars());
    EXPECT_TRUE(*copy == list);
    EXPECT_FALSE(list == StringList({"a", "c"}));
    EXPECT_EQ(StringList::copyOf(nullptr), nullptr);

    list.appendAll(&list);
    list.assign(&list);
    EXPECT_THAT(itemsOf(list), ElementsAre("a", "b", "a", "b"));
    EXPECT_FALSE(*copy == list);
  }
  EXPECT_EQ(tracker.liveBlocks(), 0);
}

TEST(StringList, RemovesEveryMatch) {
  StringList list{"a", "", "b", "a", "c", "d", "c"};
  list.removeMatching(list.head()->text);
  list.removeMatching(nullptr);
  const StringList unwanted{"c", "x"};
  list.subtract(&unwanted);
  EXPECT_THAT(itemsOf(list), ElementsAre("b", "d"));
  list.subtract(&list);
  EXPECT_TRUE(list.empty());
}

TEST(StringList, SortsUniquelyOrStably) {
  StringList list{"b", "a", "b", "c", "a"};
  list.sort(false, true, gen_strcmp_indirect);
  EXPECT_THAT(itemsOf(list), ElementsAre("a", "b", "c"));

  list = {"zz", "yy", "c", "xx", "b", "b", "a"};
  list.sort(true, false, [](void*, const void* a, const void* b) {
    return static_cast<const UTString*>(a)->length() - static_cast<const UTString*>(b)->length();
  });
  EXPECT_THAT(itemsOf(list), ElementsAre("c", "b", "b", "a", "zz", "yy", "xx"));
}

TEST(StringList, SplitsIntoNonEmptyFields) {
  StringList list;
  list.split(",;", ",a,;bc,");
  list.split(",", "");
  list.split("", "d,e");
  EXPECT_THAT(itemsOf(list), ElementsAre("a", "bc", "d,e"));
}

TEST(StringList, JoinsBehindWhatIsThere) {
  StringList list{"a", "", "b"};
  UTString out;
  list.join(", ", &out);
  EXPECT_STREQ(out.chars(), "a, , b");
  StringList().join(",", &out);
  list.join(nullptr, &out);
  EXPECT_STREQ(out.chars(), "a, , bab");

  list.join("-", &list.head()->text);
  EXPECT_STREQ(list.head()->text.chars(), "a-a--b");
}

TEST(StringListDeathTest, AJoinBeyondTheLongestStringIsExhaustedMemory) {
  UTString mebibyte;
  mebibyte.append(std::string(1 << 20, 'x'));
  StringList list;
  for (int i = 0; i < 4096; ++i) list.append(mebibyte);
  UTString out;
  EXPECT_EXIT(list.join(nullptr, &out), testing::ExitedWithCode(3), testing::HasSubstr("Out of memory"));
}

}  // namespace
