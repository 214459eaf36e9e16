#include "text/lexing.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/owned_text.h"
#include "text/characters.h"
#include "text/inspect.h"
#include "text/name_hash.h"
#include "text/tokens.h"
#include "text/url.h"

using testing::ElementsAre;

namespace {

std::string asciiWhere(auto belongs) {
  std::string members;
  for (char c = 1; c < 127; ++c) {
    if (belongs(c)) members += c;
  }
  return members;
}

// One hexadecimal digit for each character of the line.
std::string classesOf(const std::string& line, bool escapes, bool comments) {
  std::string classes;
  for (size_t i = 0; i < line.size(); ++i) {
    classes +=
        "0123456789abcdef"[gen_lex_char_class(i ? line[i - 1] : 0, line[i], line[i + 1], escapes, comments)];
  }
  return classes;
}

std::vector<std::string> tokensOf(auto cut, std::string text, const char* delimiters) {
  std::vector<std::string> tokens;
  char* next = text.data();
  while (const char* token = cut(next, delimiters, &next)) tokens.push_back(token);
  return tokens;
}

}  // namespace

TEST(Characters, ClassesHoldExactlyTheirMembers) {
  EXPECT_EQ(asciiWhere(gen_isspace), "\t\n\f\r ");
  EXPECT_EQ(asciiWhere(gen_char_class_space), "\t\n ");
  EXPECT_EQ(asciiWhere(gen_char_class_operator), "!&*+-/:<=>|");
  EXPECT_EQ(asciiWhere(gen_is_ident_char), "$0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  EXPECT_THAT(asciiWhere(gen_is_break_char), testing::EndsWith("\x1F ;"));
  EXPECT_THAT((std::vector<int>{gen_lex_char_kind(0), gen_lex_char_kind('_'), gen_lex_char_kind('\xE9'),
                                gen_lex_char_kind('\n'), gen_lex_char_kind('\r')}),
              ElementsAre(-1, 0, 0, 2, 3));
}

TEST(Characters, TextsAreJudgedByWhatTheyHold) {
  EXPECT_TRUE(gen_is_all_blank(""));
  EXPECT_TRUE(gen_is_all_blank(" \t"));
  EXPECT_FALSE(gen_is_all_blank(" \n"));
  EXPECT_FALSE(gen_is_all_blank(nullptr));
  EXPECT_EQ(gen_utf8_bom_length("\xEF\xBB\xBFx"), 3);
  EXPECT_EQ(gen_utf8_bom_length("\xEF\xBB"), 0);
  EXPECT_THAT((std::vector<int>{gen_letter_case("A1"), gen_letter_case("a1"), gen_letter_case("aB"),
                                gen_letter_case("1\xE9"), gen_letter_case(nullptr)}),
              ElementsAre(0, 1, 2, 3, 3));
}

TEST(Lexing, ClassifiesACharacterBetweenItsNeighbours) {
  EXPECT_EQ(classesOf("a'b _'c,-;+", false, false), "11121d1493d");
  EXPECT_EQ(classesOf("() (+) {} {+ [] [+", false, false), "cc255d2cc2662cc277");
  EXPECT_EQ(classesOf("({ {( [{ {[ (a (-", false, false), "55265276266251259");
  EXPECT_EQ(classesOf("\\n /* // ** */", true, true), "882aa2aa2dd2aa");
  EXPECT_EQ(classesOf("\\n /* //", false, false), "d12dd2dd");
}

TEST(Tokens, OneTokenizerSkipsEmptyTokensAndTheOtherKeepsThem) {
  EXPECT_THAT(tokensOf(gen_strtok_r, ",,a;,b,,", ",;"), ElementsAre("a", "b"));
  EXPECT_THAT(tokensOf(gen_strsep, ",,a;,b", ",;"), ElementsAre("", "", "a", "", "b"));
  EXPECT_THAT(tokensOf(gen_strtok_r, "a,b", ""), ElementsAre("a,b"));
  EXPECT_THAT(tokensOf(gen_strsep, "a,b", ""), ElementsAre());
}

TEST(Tokens, SplitsOffTheFirstWordOfACommandLine) {
  const struct {
    const char* line;
    const char* word;
    const char* rest;
  } cases[] = {
      {"a  b", "a", " b"},
      {" a", "", "a"},
      {"a ", "a", ""},
      {R"("x y" z)", "x y", "z"},
      {R"(a\" b)", R"(a\")", "b"},
      {R"("a\\" b)", R"(a\\)", "b"},
      {R"(""a"")", "a", nullptr},
      {R"("open end)", R"("open end)", nullptr},
      {"\"", "\"", nullptr},
      {"\"\"\"", "\"", nullptr},
      {"a\\", "a\\", nullptr},
  };
  for (const auto& [line, expectedWord, expectedRest] : cases) {
    char* word = nullptr;
    const char* rest = "untouched";
    gen_split_first_word(line, &word, &rest);
    EXPECT_EQ(take(word), expectedWord) << line;
    EXPECT_STREQ(rest, expectedRest) << line;
  }
}

TEST(Url, ComesApartAtItsFirstSchemeMark) {
  const char* url = "http://host:80/a/b://c";
  EXPECT_TRUE(gen_is_url(url));
  EXPECT_EQ(take(gen_url_scheme_dup(url)), "http");
  EXPECT_EQ(take(gen_url_host_dup(url)), "host:80");
  EXPECT_STREQ(gen_url_path(url), "/a/b://c");
  EXPECT_STREQ(gen_url_path("x://host"), "");

  for (const char* other : {"C:/a", "a/b://c", "a:b://c", "plain"}) EXPECT_FALSE(gen_is_url(other)) << other;
  EXPECT_EQ(gen_url_path("C:/a"), nullptr);
  EXPECT_EQ(gen_url_host_dup(nullptr), nullptr);
}

TEST(NameHash, SamplesLongNamesAndPadsShortOnes) {
  EXPECT_EQ(gen_name_hash("", 0), 0U);
  EXPECT_EQ(gen_name_hash("a", 1), 0x166969f7U);
  EXPECT_EQ(gen_name_hash("\xE9", 1), 0x6996967fU);
  EXPECT_EQ(gen_name_hash("012.456789", 10), 0x16864fb3U);
  EXPECT_EQ(gen_name_hash("abc..def..ghi", 13), gen_name_hash("abcdefghi", 9));
  EXPECT_EQ(gen_name_hash_padded("ab", 2), gen_name_hash("ab       ", 9));
  EXPECT_EQ(gen_name_hash_padded("the quick brown fox jumps over the lazy dog", 43), 0x72ebbca0U);
}
