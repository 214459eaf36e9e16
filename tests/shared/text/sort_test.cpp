#include "text/sort.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "support/allocation_tracker.h"

namespace {

struct Item {
  int key;
  int origin;

  bool operator==(const Item&) const = default;
};

// Counts its calls in `context`, when that is given.
int compareKeys(void* context, const void* a, const void* b) {
  if (context) ++*static_cast<int*>(context);
  return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
}

std::vector<Item> itemsOf(int count, auto keyAt) {
  std::vector<Item> items;
  for (int i = 0; i < count; ++i) items.push_back({static_cast<int>(keyAt(i)), i});
  return items;
}

}  // namespace

TEST(Sort, AgreesWithTheStandardLibraryAtEverySize) {
  std::minstd_rand random;
  for (int count = 0; count < 150; ++count) {
    const std::vector<Item> items = itemsOf(count, [&](int) { return random() % 20; });
    std::vector<Item> expected = items;
    std::ranges::stable_sort(expected, {}, &Item::key);

    std::vector<Item> stable = items;
    gen_stable_qsort_ex(nullptr, stable.data(), count, sizeof(Item), compareKeys, nullptr);
    ASSERT_EQ(stable, expected);

    std::vector<Item> plain = items;
    gen_qsort_ex(nullptr, plain.data(), count, sizeof(Item), compareKeys, nullptr);
    ASSERT_TRUE(std::ranges::is_sorted(plain, {}, &Item::key));
    ASSERT_TRUE(std::is_permutation(plain.begin(), plain.end(), items.begin()));
  }
}

TEST(Sort, LeavesEqualElementsOfOddSizeInAFixedOrder) {
  const auto sorted = [](std::string text) {
    const auto byDigit = [](void*, const void* a, const void* b) {
      return *static_cast<const char*>(a) - *static_cast<const char*>(b);
    };
    gen_qsort_ex(nullptr, text.data(), text.size() / 3, 3, byDigit, nullptr);
    return text;
  };
  EXPECT_EQ(sorted("1a 1b 0c "), "0c 1b 1a ");
  EXPECT_EQ(sorted("3a 1b 4c 1d 5e 9f 2g 6h 5i 3j 5k 8l 9m 7n 9o 3p 2q 3r "
                   "8s 4t 6u 2v 6w 4x 3y 3z 8A 3B 2C 7D 9E 5F 0G 2H 8I 8J "),
            "0G 1b 1d 2C 2v 2H 2g 2q 3z 3j 3p 3a 3B 3r 3y 4c 4x 4t "
            "5k 5i 5e 5F 6w 6u 6h 7D 7n 8A 8l 8J 8s 8I 9E 9f 9m 9o ");
}

TEST(Sort, NeedsFewComparisonsForOrderedInputAndNoSwapsForEqualInput) {
  for (const int slope : {1, 0, -1}) {
    std::vector<Item> items = itemsOf(4096, [&](int i) { return slope * i; });
    int comparisons = 0;
    const GenSwapFunction refuse = [](void*, void*, size_t) { ADD_FAILURE() << "swapped"; };
    gen_qsort_ex(&comparisons, items.data(), items.size(), sizeof(Item), compareKeys,
                 slope < 0 ? nullptr : refuse);
    EXPECT_LT(comparisons, 2 * 4096 * 12) << slope;
  }
}

TEST(Sort, UsesTheCallersSwapAndAllocatesOnlyBeyond64Elements) {
  const GenSwapFunction swapKeys = [](void* a, void* b, size_t size) {
    EXPECT_EQ(size, sizeof(Item));
    std::swap(static_cast<Item*>(a)->key, static_cast<Item*>(b)->key);
  };
  for (const int count : {64, 65}) {
    const AllocationTracker tracker;
    std::vector<Item> items = itemsOf(count, [&](int i) { return count - 1 - i; });
    gen_stable_qsort_ex(nullptr, items.data(), count, sizeof(Item), compareKeys, swapKeys);
    EXPECT_EQ(items, itemsOf(count, [](int i) { return i; }));
    EXPECT_EQ(tracker.allocations(), count - 64U);
    EXPECT_EQ(tracker.liveBlocks(), 0U);
  }
}

TEST(Sort, AContradictoryComparisonStaysInsideTheArray) {
  std::minstd_rand random;
  const std::vector<Item> original = itemsOf(200, [](int i) { return i; });
  std::vector<Item> items = original;
  const auto anyOrder = [](void* context, const void*, const void*) {
    return static_cast<int>((*static_cast<std::minstd_rand*>(context))() % 3) - 1;
  };
  gen_qsort_ex(&random, items.data(), items.size(), sizeof(Item), anyOrder, nullptr);
  EXPECT_TRUE(std::is_permutation(items.begin(), items.end(), original.begin()));
}

TEST(BinarySearch, FindsEveryElementAndNothingBetween) {
  const std::array<const char*, 5> words = {nullptr, "b", "d", "f", "h"};
  const auto find = [&](const char* key, size_t count) {
    return gen_bsearch_ex(nullptr, &key, words.data(), count, sizeof(char*), gen_strcmp_indirect);
  };
  for (const char* const& word : words) EXPECT_EQ(find(word, 5), &word);
  for (const char* absent : {"a", "e", "z"}) EXPECT_EQ(find(absent, 5), nullptr);
  EXPECT_EQ(find("", 0), nullptr);
}
