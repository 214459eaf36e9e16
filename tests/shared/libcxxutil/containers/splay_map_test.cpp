#include "libcxxutil/containers/splay_map.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "libcxxutil/containers/ut_string.h"
#include "support/allocation_tracker.h"

using testing::ElementsAre;

namespace {

TEST(SplayMap, AgreesWithTheStandardMap) {
  ut_splay_map<int, int> map;
  std::map<int, int> model;
  std::mt19937 random(1);
  for (int step = 0; step < 20'000; ++step) {
    const int key = static_cast<int>(random() % 200) - 100;
    switch (random() % 3) {
      case 0:
        ASSERT_EQ(map.insert(key, step), model.emplace(key, step).second);
        break;
      case 1:
        ASSERT_EQ(map.erase(key), model.erase(key) == 1);
        break;
      default:
        ASSERT_EQ(map[key]++, model[key]++);
    }
  }
  std::vector<std::pair<int, int>> entries;
  for (const auto& [key, value] : map) entries.emplace_back(key, map.find(key)->value);
  EXPECT_THAT(entries, testing::ElementsAreArray(model));
  EXPECT_EQ(map.count(), std::ssize(model));
}

TEST(SplayMap, KeepsEqualKeysInAddressOrderAndErasesTheChosenOne) {
  using Map = ut_splay_map<int, int, SplayKeys::Duplicates>;
  Map map;
  std::mt19937 random(2);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(map.insert(static_cast<int>(random() % 5), i));

  std::vector<std::pair<int, const Map::Entry*>> entries;
  for (const Map::Entry& entry : map) entries.emplace_back(entry.key, &entry);
  ASSERT_EQ(entries.size(), 300);
  EXPECT_TRUE(std::ranges::is_sorted(entries));

  std::ranges::shuffle(entries, random);
  for (const auto& [key, entry] : entries) {
    ASSERT_EQ(map.splay(key, entry), entry);
    map.erase_root();
  }
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.find(0), nullptr);
}

TEST(SplayMap, ASetOrdersPointersAsUnsignedAddresses) {
  void* const high = reinterpret_cast<void*>(uintptr_t{1} << 63);
  ut_splay_set<void*> set;
  for (void* pointer : {high, static_cast<void*>(&set), high}) set.insert(pointer);
  EXPECT_THAT(std::vector(set.begin(), set.end()), ElementsAre(&set, high));
}

TEST(SplayMap, LooksUpTextsWithoutAllocatingAndFreesAllThatItHolds) {
  const AllocationTracker tracker;
  {
    ut_splay_map<UTString, UTString> source;
    for (const char* name : {"ABC", "\x80", "ABCD", ""}) source[name] = name;
    ut_splay_map<UTString, UTString> map;
    map["old"] = "gone";
    map = std::move(source);

    const size_t allocations = tracker.allocations();
    EXPECT_EQ(map.find(std::string_view("ABCD", 3))->value.view(), "ABC");
    EXPECT_TRUE(map.contains("\x80"));
    EXPECT_FALSE(map.contains("old"));
    EXPECT_EQ(tracker.allocations(), allocations);
  }
  EXPECT_EQ(tracker.liveBlocks(), 0);
}

struct CountedKey {
  int value;
  static inline int64_t comparisons = 0;
  bool operator<(const CountedKey& other) const { return ++comparisons, value < other.value; }
};

TEST(SplayMap, StaysCheapOnSortedInput) {
  constexpr int kCount = 100'000;
  ut_splay_set<CountedKey> set;
  for (int i = 0; i < kCount; ++i) set.insert({i});
  for (int i = 0; i < kCount; ++i) ASSERT_TRUE(set.contains(CountedKey{i}));
  EXPECT_LT(CountedKey::comparisons, 40 * kCount);

  set.find(CountedKey{777});
  CountedKey::comparisons = 0;
  set.find(CountedKey{777});
  EXPECT_EQ(CountedKey::comparisons, 2);
}

}  // namespace
