#include "libcxxutil/containers/list.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "support/allocation_tracker.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

List<int> listOf(std::initializer_list<int> items) {
  List<int> list;
  for (const int item : items) list.append(item);
  return list;
}

// The items, once the backward links and the count have been found to agree with them.
std::vector<int> itemsOf(const List<int>& list) {
  const std::vector<int> items(list.begin(), list.end());
  std::vector<int> backwards;
  for (const ListNode* node = list.tail(); node; node = node->prev) backwards.push_back(list.item(node));
  EXPECT_TRUE(std::equal(items.begin(), items.end(), backwards.rbegin(), backwards.rend()));
  EXPECT_EQ(list.count(), std::ssize(items));
  return items;
}

TEST(List, AddsAndErasesAnywhere) {
  List<int> list;
  list.popFront();
  ListNode* three = list.append(3);
  list.prepend(1);
  list.insert(three, 2);
  for (const int item : {4, 5, 6}) list.append(item);
  EXPECT_THAT(itemsOf(list), ElementsAre(1, 2, 3, 4, 5, 6));

  EXPECT_EQ(list.takeFront(), 1);
  EXPECT_EQ(list.erase(list.tail()), nullptr);
  EXPECT_EQ(list.eraseRange(three, list.tail()), list.tail());
  EXPECT_THAT(itemsOf(list), ElementsAre(2, 5));
  list.popFront();
  list.popFront();
  EXPECT_THAT(itemsOf(list), IsEmpty());
}

TEST(List, TheCoreLinksNodesThatTheCallerKeeps) {
  ListNode first;
  ListNode second;
  ListBase list;
  list.linkBefore(nullptr, &second);
  list.linkFront(&first);
  list.unlink(&first);
  EXPECT_EQ(first.next, &second);
  EXPECT_EQ(list.head(), &second);
  EXPECT_EQ(second.prev, nullptr);
}

TEST(List, CopiesMovesAndFreesItsNodes) {
  const AllocationTracker tracker;
  {
    List<int> list = listOf({1, 2});
    List<int> copy = list;
    list.copyFrom(&list);
    list.assignFrom(&list);
    list.copyFrom(nullptr);
    EXPECT_THAT(itemsOf(list), ElementsAre(1, 2, 1, 2));
    EXPECT_EQ(tracker.liveBlocks(), 6);

    list.assignFrom(&copy);
    copy = std::move(list);
    EXPECT_THAT(itemsOf(copy), ElementsAre(1, 2));
    EXPECT_THAT(itemsOf(list), IsEmpty());
  }
  EXPECT_EQ(tracker.liveBlocks(), 0);
}

TEST(List, SplicesAtEveryPlace) {
  const std::pair<int, std::vector<int>> cases[] = {{1, {8, 9, 1, 2}}, {2, {1, 8, 9, 2}}, {0, {1, 2, 8, 9}}};
  for (const auto& [before, expected] : cases) {
    List<int> list = listOf({1, 2});
    List<int> source = listOf({8, 9});
    list.splice(list.findNode(before), source);
    EXPECT_EQ(itemsOf(list), expected);
    EXPECT_THAT(itemsOf(source), IsEmpty());

    source.splice(list.tail(), list);
    EXPECT_EQ(itemsOf(source), expected);
  }
}

TEST(List, ReversesAndThinsOut) {
  List<int> list = listOf({1, 1, 1, 2, -1, -1, 1});
  list.unique();
  list.reverse();
  EXPECT_THAT(itemsOf(list), ElementsAre(1, -1, 2, 1));
  list.removeValue(1);
  list.removeValue(7);
  EXPECT_THAT(itemsOf(list), ElementsAre(-1, 2));
}

TEST(List, FindsTheFirstMatch) {
  const List<int> list = listOf({1, 4, 6});
  ListItem floor = 2;
  const auto above = [](ListNode* node, void* limit) { return node->item > *static_cast<ListItem*>(limit); };
  EXPECT_EQ(list.findIf(&floor, above), list.head()->next);
  EXPECT_EQ(list.findIf([](int item) { return item % 2 == 0; }), list.head()->next);
  EXPECT_EQ(list.findIf([](int item) { return item < 0; }), nullptr);
  EXPECT_FALSE(list.contains(5));
}

TEST(List, SortsByUnsignedValueOrStablyByAFunction) {
  List<int> list = listOf({31, 12, 35, 11, 33, 10, 34});
  const ListBase::ItemComparison byTens = [](ListItem a, ListItem b) {
    return static_cast<int>(a / 10 - b / 10);
  };
  list.sort(true, reinterpret_cast<void*>(byTens), ListBase::compareItemsWith);
  EXPECT_THAT(itemsOf(list), ElementsAre(12, 11, 10, 31, 35, 33, 34));

  List<int64_t> wide;
  for (const int64_t item : {-1, 2, 1}) wide.append(item);
  wide.sort(false, nullptr, ListBase::compareItems);
  EXPECT_THAT(std::vector(wide.begin(), wide.end()), ElementsAre(1, 2, -1));
}

}  // namespace
