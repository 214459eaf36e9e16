#include "text/escapes.h"

#include <gtest/gtest.h>

#include <string>

#include "support/owned_text.h"
#include "text/quotes.h"

using namespace std::string_literals;

namespace {

std::string decoded(const char* text, EscapeDialect dialect) {
  std::string result;
  while (*text) result += gen_c_unescape_char(&text, dialect);
  return result;
}

}  // namespace

TEST(Escapes, EachDialectDecodesItsOwn) {
  const struct {
    const char* text;
    std::string c;
    std::string preprocessor;
    std::string messageBody;
  } cases[] = {
      {R"(\a\b\t\n\v\f\r)", "\a\b\t\n\v\f\r", "\a\b\t\n\v\f\r", "abt\nvfr"},
      {R"(\"\'\?\\\q)", R"("'?\q)", R"("'?\q)", R"("'?\q)"},
      {R"(\1011)", "A1", "A1", "1011"},
      {R"(\08)", "\0008"s, "\0008"s, "08"},
      {R"(\501)", "A", "501", "501"},
      {R"(\xfFf\x4g\x)", "\377f\4g\0"s, "\377f\4g\0"s, "xfFfx4gx"},
      {"a\\", "a\0"s, "a\\", "a\\"},
  };
  for (const auto& [text, c, preprocessor, messageBody] : cases) {
    EXPECT_EQ(decoded(text, EscapeDialect::C), c);
    EXPECT_EQ(decoded(text, EscapeDialect::Preprocessor), preprocessor);
    EXPECT_EQ(decoded(text, EscapeDialect::MessageBody), messageBody);
  }
}

TEST(Escapes, TheCursorStaysOnTheTerminator) {
  const char* const text = "";
  const char* cursor = text;
  EXPECT_EQ(gen_c_unescape_char(&cursor), '\0');
  EXPECT_EQ(cursor, text);
}

TEST(Escapes, ControlCharactersAreEscapedOnlyOnRequest) {
  EXPECT_EQ(take(gen_c_escape("\t\"'\\\1\4")), "\\t\\\"\\'\\\\\\1\4");
  EXPECT_EQ(take(gen_c_escape("\0017\0028")), R"(\0017\28)");
  EXPECT_EQ(take(gen_quote_double("\t\"'\1")), "\"\t\\\"\\'\1\"");
  EXPECT_EQ(take(gen_quote_single(nullptr)), "''");
}

TEST(Escapes, EveryPairOfCharactersSurvivesTheRoundTrip) {
  for (int first = 1; first < 256; ++first) {
    for (int second = 1; second < 256; ++second) {
      const std::string text = {static_cast<char>(first), static_cast<char>(second)};
      ASSERT_EQ(take(gen_c_unquote(take(gen_c_escape_quote(text.c_str(), '"', true)).c_str())), text);
    }
  }
}

TEST(Quotes, UnquotingDependsOnTheFirstCharacter) {
  EXPECT_EQ(take(gen_unquote(R"('a\n')")), R"(a\n)");
  EXPECT_EQ(take(gen_unquote(R"("a\n"b"'")")), "a\nb'");
  EXPECT_EQ(take(gen_unquote(R"(a\n")")), R"(a\n")");
  EXPECT_EQ(take(gen_unquote("'")), "");
  EXPECT_EQ(take(gen_c_unquote(R"('a\n"')")), "a\n\"");
  EXPECT_EQ(take(gen_c_unquote(R"(a\n")")), "a\n\"");
  EXPECT_EQ(take(gen_unquote_single_c(R"(a'\''")")), "a'\"");
  EXPECT_EQ(take(gen_c_unescape_strip(R"("a\n\"")", '"', false)), R"(a\n\)");
  for (const auto unquote : {gen_unquote, gen_c_unquote, gen_unquote_double_c, gen_c_unescape}) {
    EXPECT_EQ(unquote(nullptr), nullptr);
    EXPECT_EQ(take(unquote("")), "");
  }
}

TEST(Quotes, AreAddedOnlyWhereNeeded) {
  EXPECT_EQ(take(gen_quote_if_needed("it's", true)), "it's");
  EXPECT_EQ(take(gen_quote_if_needed("a\\ b", true)), R"("a\\ b")");
  EXPECT_EQ(take(gen_quote_if_needed("a\\\"", false)), R"('a\"')");

  for (const char* text : {"", "it's", "a \"b", "f(", "a;", "a\v"})
    EXPECT_EQ(gen_shell_quote_char(text), '"') << text;
  for (const char* text : {"plain", "`a b`", "'\""}) EXPECT_EQ(gen_shell_quote_char(text), '\0') << text;
  EXPECT_EQ(gen_shell_quote_char("5\""), '\'');
}

TEST(Quotes, ThePlainFormFillsExactlyItsSize) {
  const auto quoted = [](std::string_view text, LineFeeds lineFeeds) {
    std::string out(quotedSize(text, lineFeeds), '.');
    EXPECT_EQ(writeQuoted(out.data(), text, lineFeeds), out.data() + out.size());
    return out;
  };
  EXPECT_EQ(quoted("'\"\\\t\n", LineFeeds::Raw), "\"'\\\"\\\\\t\n\"");
  EXPECT_EQ(quoted("\t\n", LineFeeds::Escaped), "\"\t\\n\"");
}
