#include "libcxxutil/attributes/pp_reader.h"

#include <optional>

#include "attr_fixture.h"

namespace {

using namespace std::string_view_literals;

class PpReader : public AttrTest {
 protected:
  simple_pp_reader& open(std::string_view text, bool wordTokens = true) {
    dir.write("t.cfg", text);
    _reader.emplace(false, wordTokens, &macros, nullptr);
    EXPECT_TRUE(_reader->open("t.cfg"));
    return *_reader;
  }

  // A blank separates tokens, and a bar ends each line.
  std::string tokens(std::string_view text, bool wordTokens = true) {
    simple_pp_reader& reader = open(text, wordTokens);
    std::string result;
    while (const char* token = reader.next_token())
      result.append(token) += reader.at_end_of_line() ? '|' : ' ';
    return result;
  }

  MacroTable macros;

 private:
  std::optional<simple_pp_reader> _reader;
};

TEST_F(PpReader, CutsLinesIntoTokens) {
  EXPECT_EQ(tokens(R"(a/b 4K+==="x\"#"#note)"), R"(a/b 4K += = = "x\"#"|)");
  EXPECT_EQ(tokens("&&&||++--- /=^=** $ ${"), "&& & || ++ -- - /= ^= * * $ $ {|");
  EXPECT_EQ(tokens("a1/b 0x1fK 0x", false), "a1 / b 0x1f K 0 x|");
  EXPECT_EQ(tokens("a\r\nb\rc\r\rd\0e 1\\\r\n2\\\n"sv), "a|b|c|de 12|");
}

TEST_F(PpReader, ExpandsMacrosInAndOutsideStrings) {
  macros.define("V", "1 2 # 3");
  macros.define("Q", "\"a\\b\"");
  macros.define("N", "V/${V}/${U}/2V/0x");
  macros.define("IN", "(${V})");
  EXPECT_EQ(tokens("x${V}y ${IN} ${Q} V"), R"(x 1 2 y ( 1 2 ) "a\b" V|)");
  EXPECT_EQ(tokens(R"("${Q} $V. \$V $U $")"), R"("\"a\\b\" 1 2 # 3. \$V $U $"|)");
  EXPECT_EQ(tokens(R"("$N")"), R"("1 2 # 3/1 2 # 3/${U}/21 2 # 3/0x"|)");
  EXPECT_EQ(takeMessages(), Texts());

  EXPECT_EQ(tokens(R"(${U} "${U}")"), R"(U "U"|)");
  EXPECT_EQ(takeMessages(), Texts(2, "macro not defined(U) ..."));
}

TEST_F(PpReader, AMacroThatNamesItselfCountsAsUndefinedThere) {
  macros.define("A", "${B}");
  macros.define("B", "${A}");
  EXPECT_EQ(tokens("${A} \"${A}\""), "A \"${A}\"|");
  EXPECT_EQ(messages.texts, Texts(2, R"("t.cfg", line 1: error: macro recursion detected for: "A")"));
}

TEST_F(PpReader, EarlierTokensOutliveAnyExpansionOfTheirLine) {
  macros.define("MANY", repeated("token ", 20000).c_str());
  simple_pp_reader& reader = open("first ${MANY}");
  const char* first = reader.next_token();
  int count = 0;
  while (reader.next_token_on_line()) ++count;
  EXPECT_EQ(count, 20000);
  EXPECT_STREQ(first, "first");
}

TEST_F(PpReader, LooksAheadAndTakesRawText) {
  simple_pp_reader& reader = open("\n<a b> \"s\\n\" 0x10 raw # text\nno end\nlast one");
  EXPECT_FALSE(reader.open("t.cfg"));
  EXPECT_EQ(reader.next_token_unless_either("[", "<"), nullptr);
  EXPECT_EQ(reader.accept_either("[", "("), 0);
  EXPECT_EQ(reader.accept_either("[", "<"), 2);
  EXPECT_EQ(reader.next_token_until_unless(">", "a"), nullptr);
  const char* raw = reader.next_token_until(">");
  EXPECT_STREQ(raw, "a b");
  EXPECT_TRUE(reader.expect(">"));
  const char* string = reader.next_token_unless("x");
  EXPECT_EQ(reader.unquote_token(raw), nullptr);
  EXPECT_STREQ(reader.unquote_token(string), "s\n");
  EXPECT_EQ(reader.expect_number(), 16u);
  EXPECT_STREQ(reader.rest_of_line(), " raw # text");

  EXPECT_STREQ(reader.next_token_until(";"), "");
  EXPECT_EQ(reader.next_token(), nullptr);
  reader.discard_line();
  EXPECT_FALSE(reader.at_end_of_input());
  EXPECT_FALSE(reader.expect("first"));
  reader.warning("%d left", 1);
  EXPECT_EQ(reader.expect_number(), 0u);
  EXPECT_FALSE(reader.expect(";"));
  EXPECT_EQ(messages.texts, (Texts{R"("t.cfg", line 4: error: expected "first", got "last")",
                                   R"("t.cfg", line 4: warning: 1 left)",
                                   R"("t.cfg", line 4: error: expected a number, got "one")",
                                   R"("t.cfg", At end of source: error: expected ";", got "")"}));
  EXPECT_THAT(messages.codes,
              testing::ElementsAre(kMessageError, kMessageWarning, kMessageError, kMessageError));
}

TEST(PpReaderDeathTest, AFatalErrorEndsTheProcess) {
  simple_pp_reader reader(true, true, nullptr, nullptr);
  EXPECT_EXIT(reader.expect("x"), testing::ExitedWithCode(1), testing::HasSubstr(": error: expected \"x\""));
}

}  // namespace
