#include "libcxxutil/process/argument_vector.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/allocation_tracker.h"
#include "support/owned_text.h"

using testing::ElementsAre;

namespace {

using Words = std::vector<std::string>;

Words wordsOf(char** argv, int count) {
  EXPECT_EQ(argv[count], nullptr);
  return {argv, argv + count};
}

TEST(ArgumentVector, SplitsAtBlanksOutsideQuotes) {
  const std::pair<const char*, Words> cases[] = {
      {"", {}},
      {"a \t\"b c\" d ", {"a", "b c", "d"}},
      {" a", {"", "a"}},
      {R"(a'b "c'"d 'e" "")", {"ab \"cd 'e", ""}},
      {R"(a\ b c\"d C:\new\)", {R"(a\ b)", R"(c\"d)", R"(C:\new\)"}},
      {"'open end", {"open end"}},
  };
  for (const auto& [text, expected] : cases) {
    int count = -1;
    const ArgvPtr argv(ut_split_command_line(text, &count, false, false));
    EXPECT_EQ(wordsOf(argv.get(), count), expected);
  }
}

TEST(ArgumentVector, SplitsIntoAListWithEscapesDecoded) {
  const auto list = ut_split_command_line_list(R"(ls a\ b "\x41\"\t" z\)", true);
  EXPECT_THAT(Words(list->begin(), list->end()), ElementsAre("-ls", "a b", "A\"\t", "z"));
  EXPECT_EQ(ut_split_command_line_list("", true), nullptr);
}

TEST(ArgumentVector, CopiesAndInsertsWithoutLeaking) {
  const AllocationTracker tracker;
  const char* const source[] = {"a", "b", "c", nullptr};
  int count = 2;
  char** argv = ut_copy_argv(source, count);
  ut_argv_insert(&argv, &count, 2, argv[0]);
  ut_argv_insert_all(&argv, &count, 1, source + 1);
  ut_argv_insert(&argv, &count, 6, "beyond");
  ut_argv_insert(&argv, &count, -1, "before");
  ut_argv_insert_all(&argv, &count, 0, nullptr);
  ut_dash_prefix(&argv[0]);
  EXPECT_THAT(wordsOf(argv, count), ElementsAre("-a", "b", "c", "b", "a"));
  ut_free_argv(argv);
  EXPECT_EQ(tracker.liveBlocks(), 0);
}

TEST(ArgumentVector, RemovesEntriesThatItDoesNotOwn) {
  std::string texts[] = {"-x", "5", "y", "z", "y", "-last"};
  std::vector<char*> array;
  for (std::string& text : texts) array.push_back(text.data());
  char** argv = array.data();
  int count = 6;

  EXPECT_EQ(take(ut_argv_take_option(&argv, &count, "-x")), "5");
  EXPECT_EQ(ut_argv_take_option(&argv, &count, "-last"), nullptr);
  EXPECT_TRUE(ut_argv_remove_value(&argv, &count, "y"));
  EXPECT_FALSE(ut_argv_remove_value(&argv, &count, nullptr));
  ut_argv_remove(&argv, &count, 3);
  EXPECT_THAT(wordsOf(argv, count), ElementsAre("z", "y", "-last"));
}

}  // namespace
