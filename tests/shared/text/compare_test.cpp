#include "text/compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/search.h"

namespace {

bool matches(const std::string& pattern, const std::string& text, bool caseSensitive = true) {
  return gen_wildcard_match(pattern.c_str(), text.c_str(), static_cast<int>(text.size()), caseSensitive);
}

bool matchesByTrying(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    return matchesByTrying(pattern.substr(1), text) ||
           (!text.empty() && matchesByTrying(pattern, text.substr(1)));
  }
  return !text.empty() && (pattern[0] == '?' || pattern[0] == text[0]) &&
         matchesByTrying(pattern.substr(1), text.substr(1));
}

std::vector<std::string> allTexts(std::string_view alphabet, size_t longest) {
  std::vector<std::string> texts = {""};
  for (size_t i = 0; texts[i].size() < longest; ++i) {
    for (const char c : alphabet) texts.push_back(texts[i] + c);
  }
  return texts;
}

}  // namespace

TEST(Compare, NullEqualsOnlyNullButSortsAsTheEmptyText) {
  EXPECT_TRUE(gen_streq(nullptr, nullptr));
  EXPECT_FALSE(gen_streq(nullptr, ""));
  EXPECT_TRUE(gen_strequal(nullptr, nullptr));
  EXPECT_FALSE(gen_strequal("", nullptr));
  EXPECT_FALSE(gen_strneq(nullptr, "", 0));
  EXPECT_EQ(gen_strcmp(nullptr, ""), 0);
  EXPECT_EQ(gen_strcasecmp(nullptr, "a"), -1);
  EXPECT_EQ(gen_strncmp("a", nullptr, 1), 1);
}

TEST(Compare, StopsAtTheLimitAndFoldsOnlyAscii) {
  EXPECT_TRUE(gen_strequal("FlasH", "fLASh"));
  EXPECT_FALSE(gen_strequal("\xC9", "\xE9"));
  EXPECT_FALSE(gen_strequal("[", "{"));
  EXPECT_TRUE(gen_strneq("ab", "ab", 9));
  EXPECT_FALSE(gen_strneq("ab", "Ab", 1));
  EXPECT_TRUE(gen_strnequal("abX", "ABy", 2));
  EXPECT_FALSE(gen_strnequal("ab", "abc", 3));
  EXPECT_EQ(gen_strncmp("ab", "ac", 1), 0);
  EXPECT_EQ(gen_strncmp("ab", "az", 2), -1);
  EXPECT_EQ(gen_strncmp("a", "b", -1), 0);
  EXPECT_EQ(gen_strncasecmp("aZ1", "Ab2", 2), 1);
}

TEST(Compare, HighBytesSortBeforeAsciiButBehindTheEnd) {
  const char* const ascending[] = {"", "\x80", "\xE9", "_", "A", "a\xE9", "aB", "z"};
  for (int i = 0; i < std::ssize(ascending); ++i) {
    for (int j = 0; j < std::ssize(ascending); ++j) {
      EXPECT_EQ(gen_strcasecmp(ascending[i], ascending[j]), (i > j) - (i < j)) << i << " " << j;
    }
  }
  EXPECT_GT(gen_strcmp("\xE9", "a"), 0);
}

TEST(Compare, FindsPrefixesAndSuffixes) {
  EXPECT_TRUE(gen_strprefix(nullptr, nullptr));
  EXPECT_TRUE(gen_strprefix("abc", nullptr));
  EXPECT_FALSE(gen_strprefix(nullptr, ""));
  EXPECT_TRUE(gen_strprefix("abc", "ab"));
  EXPECT_FALSE(gen_strprefix("ab", "abc"));
  EXPECT_FALSE(gen_strprefix("abc", "A"));
  EXPECT_TRUE(gen_strcaseprefix("abc", "AB"));
  EXPECT_TRUE(gen_strnprefix("abc", "abx", 2));
  EXPECT_TRUE(gen_strnprefix("abc", "ab", 9));
  EXPECT_FALSE(gen_strncaseprefix("abc", "ABX", 3));
  EXPECT_TRUE(gen_strncaseprefix("abc", "ABX", 2));
  EXPECT_TRUE(gen_strsuffix("abc", "bc"));
  EXPECT_TRUE(gen_strsuffix(nullptr, nullptr));
  EXPECT_FALSE(gen_strsuffix("bc", "abc"));
  EXPECT_FALSE(gen_strsuffix(nullptr, ""));
}

TEST(Search, FindsTheFirstOrLastOccurrence) {
  const char* text = "AbabAB";
  EXPECT_EQ(gen_strstr(text, "ab"), text + 2);
  EXPECT_EQ(gen_strcasestr(text, "BA"), text + 1);
  EXPECT_EQ(gen_strrstr(text, "Ab"), text);
  EXPECT_EQ(gen_strrcasestr(text, "ab"), text + 4);

  EXPECT_EQ(gen_strstr(text, ""), nullptr);
  EXPECT_EQ(gen_strcasestr(text, ""), text);
  EXPECT_EQ(gen_strcasestr("", ""), nullptr);
  EXPECT_EQ(gen_strrstr(text, ""), text + 6);

  for (const auto search : {gen_strstr, gen_strcasestr, gen_strrstr, gen_strrcasestr}) {
    EXPECT_EQ(search(text, "AbabABc"), nullptr);
    EXPECT_EQ(search(text, nullptr), nullptr);
    EXPECT_EQ(search(nullptr, "a"), nullptr);
  }
}

TEST(Wildcard, AgreesWithTryingEveryWay) {
  const std::vector<std::string> texts = allTexts("ab*", 4);
  for (const std::string& pattern : allTexts("ab?*", 5)) {
    for (const std::string& text : texts) {
      ASSERT_EQ(matches(pattern, text), matchesByTrying(pattern, text)) << pattern << " on " << text;
    }
  }
}

TEST(Wildcard, HonoursTheCaseFlagAndTheLength) {
  EXPECT_TRUE(matches("A?C", "abc", false));
  EXPECT_FALSE(matches("A?C", "abc", true));
  EXPECT_TRUE(gen_wildcard_match("a*c", "abcd", 3, true));
}

TEST(Wildcard, ManyStarsDoNotTakeForEver) {
  std::string pattern;
  for (int i = 0; i < 100; ++i) pattern += "a*";
  EXPECT_FALSE(matches(pattern + "b", std::string(5000, 'a')));
}
