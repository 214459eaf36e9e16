#include "text/copy.h"

#include <gtest/gtest.h>

#include "support/allocation_tracker.h"
#include "support/owned_text.h"
#include "text/concat.h"
#include "text/string_array.h"

TEST(Copy, CopiesAtMostWhatIsThere) {
  const char unterminated[] = {'a', 'b'};
  EXPECT_EQ(take(gen_strndup(unterminated, 2)), "ab");
  EXPECT_EQ(take(gen_strndup("ab", INT64_MAX)), "ab");
  EXPECT_EQ(take(gen_strndup("ab", 0)), "");
  EXPECT_EQ(take(gen_strndup("ab", -1)), "<null>");
  EXPECT_EQ(take(gen_strdup(nullptr)), "<null>");
  EXPECT_EQ(take(gen_strdup_lower("aZ[\xC9")), "az[\xC9");
  EXPECT_EQ(take(gen_strdup_upper("aZ{\xE9")), "AZ{\xE9");
  EXPECT_EQ(take(gen_strdup_upper(nullptr)), "<null>");
}

TEST(Copy, AVariableTakesAPieceOfItsOwnText) {
  const AllocationTracker tracker;
  char* text = nullptr;
  gen_strassign(&text, "abcde");
  const char* first = text;
  gen_strassign(&text, text);
  EXPECT_EQ(text, first);
  gen_strassign(&text, text + 1);
  gen_strnassign(&text, text + 1, 2);
  EXPECT_STREQ(text, "cd");
  gen_strassign(&text, nullptr);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(tracker.liveBlocks(), 0U);
}

TEST(Concat, SkipsNullPieces) {
  EXPECT_EQ(take(gen_strcat2("", "x")), "x");
  EXPECT_EQ(take(gen_strcat2("a", nullptr)), "a");
  EXPECT_EQ(take(gen_strcat2("", nullptr)), "<null>");
  EXPECT_EQ(take(gen_strncat2("a", "bcd", -1)), "a");
  EXPECT_EQ(take(gen_strncat2(nullptr, "bcd", 2)), "bc");
  EXPECT_EQ(take(gen_strcat3("a", nullptr, "c")), "ac");
  EXPECT_EQ(take(gen_strcat3(nullptr, nullptr, nullptr)), "<null>");
  EXPECT_EQ(take(gen_strcat4(nullptr, nullptr, nullptr, nullptr)), "");
  EXPECT_EQ(take(gen_strjoin_char("", '/', "x")), "/x");
  EXPECT_EQ(take(gen_strjoin_char(nullptr, '/', "x")), "x");
  EXPECT_EQ(take(gen_strjoin_char("a", '/', nullptr)), "a");
  EXPECT_EQ(take(gen_strjoin_char("a", '\0', "b")), "ab");
}

TEST(Concat, FreeFormsKeepTheOrderAndReleaseTheFirstPiece) {
  const AllocationTracker tracker;
  char* text = gen_strcat2_free(nullptr, "ab");
  text = gen_strncat2_free(text, text, 1);
  text = gen_strcat3_free(text, " ", "3");
  text = gen_strcat4_free(text, " ", "3", "4");
  text = gen_strcat5_free(text, " ", "3", "4", "5");
  text = gen_strcat6_free(text, " ", "3", "4", "5", "6");
  text = gen_strcat7_free(text, " ", "3", "4", "5", "6", "7");
  text = gen_strcat8_free(text, " ", "3", "4", "5", "6", "7", "8");
  text = gen_strcat9_free(text, " ", "3", "4", "5", "6", "7", "8", "9");
  text = gen_strjoin_char_free(text, '/', "x");
  text = gen_strcat_int_free(text, INT32_MIN);
  text = gen_strjoin_char_long_free(text, ':', 42);
  EXPECT_EQ(take(text), "aba 3 34 345 3456 34567 345678 3456789/x-2147483648:42");
  EXPECT_EQ(tracker.liveBlocks(), 0U);
}

TEST(StringArray, OwnsCopiesOfItsElements) {
  const AllocationTracker tracker;
  char** array;
  int count;
  gen_strarray_init(&array, &count);
  gen_strarray_add(&array, &count, "one");
  gen_strarray_add(&array, &count, nullptr);
  EXPECT_STREQ(gen_strarray_addn(&array, &count, "Twofold", 3), "Two");

  EXPECT_EQ(gen_strarray_find(array, count, "two", false), 2);
  EXPECT_EQ(gen_strarray_find(array, count, "two", true), -1);
  EXPECT_EQ(gen_strarray_find(array, count, nullptr, true), -1);

  gen_strarray_free(&array, &count);
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(tracker.liveBlocks(), 0U);
}

TEST(StringArray, CopiesUpToTheFirstNull) {
  const char* const source[] = {"a", "b", nullptr};
  char** copy = nullptr;
  int count = 0;
  gen_strarray_copy(&copy, &count, source, -1, true);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(copy[1], "b");
  EXPECT_NE(copy[1], source[1]);
  EXPECT_EQ(copy[2], nullptr);
  gen_strarray_free(&copy, &count);

  count = 7;
  gen_strarray_copy(&copy, &count, nullptr, 2, true);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(count, 0);
}
