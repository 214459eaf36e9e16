#include "libcxxutil/attributes/pp_lexing.h"

#include <gtest/gtest.h>

#include <clocale>

#include "support/owned_text.h"
#include "text/multibyte.h"

namespace {

TEST(PpLexing, FindsWhereEachPieceEnds) {
  const struct {
    const char* (*end)(const char*);
    const char* text;
    const char* rest;
  } cases[] = {
      {pp_trimmed_end, " a \t", " \t"},
      {pp_trimmed_end, "  ", "  "},
      {pp_comment_start, R"(a "#\"#" '#"' # b)", " # b"},
      {pp_comment_start, "a 'b # \\", ""},
      {pp_word_end, "1a_/b\"c", "\"c"},
      {pp_word_end, "\"a b\"c", "c"},
      {pp_word_end, "\"a\nb\"", "\nb\""},
      {pp_ident_end, "_a1/", "/"},
      {pp_ident_end, "1a", "1a"},
      {pp_quoted_end, R"("a\"b"c)", "c"},
      {pp_quoted_end, "\"a\\", ""},
      {pp_number_end, "089", "89"},
      {pp_hex_end, "fFg", "g"},
      {pp_sized_number_end, "4GB", "B"},
      {pp_sized_number_end, "4k", "k"},
  };
  for (const auto& [end, text, rest] : cases) EXPECT_STREQ(end(text), rest) << text;
}

TEST(PpLexing, CopiesWordsAndIdentifiers) {
  const char* end = nullptr;
  EXPECT_EQ(take(pp_word_copy("\"a b\" c", &end)), "a b");
  EXPECT_STREQ(end, " c");
  EXPECT_EQ(take(pp_word_copy("\"", nullptr)), "");
  EXPECT_EQ(take(pp_ident_copy("ab-", &end)), "ab");
  EXPECT_STREQ(end, "-");
  EXPECT_EQ(take(pp_quoted_copy("ab", &end)), "<null>");
}

TEST(PpLexing, DecodesAndEncodesEscapes) {
  EXPECT_EQ(take(pp_quoted_copy(R"("\x414\1011\q\4\xfF\a\v\?\"" rest)", nullptr)), "A4A1q4\xff\a\v?\"");
  EXPECT_EQ(take(pp_quoted_copy("\"a\\", nullptr)), "a\\");
  EXPECT_EQ(take(pp_quote_c_string("\1\4\b\r'\"\\?\xe9")), "\"\\\1\4\\b\\r\\'\\\"\\\\?\xe9\"");
  EXPECT_EQ(take(pp_quote_c_string(nullptr)), "<null>");
}

#ifdef _WIN32
TEST(PpLexing, ABackslashInsideATwoByteCharacterIsNoEscape) {
  ASSERT_NE(gen_setlocale(LC_ALL, ".932"), nullptr);
  EXPECT_EQ(take(pp_quote_c_string("\x95\\")), "\"\x95\\\"");
  EXPECT_EQ(take(pp_quoted_copy("\"\x95\\\" rest", nullptr)), "\x95\\");
  gen_setlocale(LC_ALL, "C");
}
#endif

}  // namespace
