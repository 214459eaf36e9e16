#include "libcxxutil/attributes/integer_evaluator.h"

#include <map>

#include "attr_fixture.h"

namespace {

class Evaluator : public testing::Test, public ut_simple_integer_evaluator_client_interface {
 protected:
  const char* get_value(const char* name, bool) override {
    asked += name;
    const auto found = values.find(name);
    return found == values.end() ? nullptr : found->second.c_str();
  }

  uint64_t call_function(const char* name, int count, const char* const* arguments, bool skip) override {
    asked += std::string(skip ? "skipped " : "") + name;
    for (int i = 0; i < count; ++i) asked += std::string("|") + arguments[i];
    return count;
  }

  uint64_t evaluate(const std::string& text, bool skip = false) {
    asked.clear();
    messages.texts.clear();
    return ut_simple_integer_evaluator(this).evaluate(text.c_str(), skip);
  }

  const std::map<std::string, std::string> values = {
      {"SUM", "2+3"}, {"SIZE", "2M"}, {"EMPTY", ""}, {"A", "B"}, {"B", "A"}, {"UNIT", "K"}, {"K", "9"}};
  std::string asked;
  MessageCapture messages;
};

TEST_F(Evaluator, ComputesWithUnsignedNumbersAndGroupsToTheRight) {
  const std::pair<const char*, uint64_t> cases[] = {
      {"1+2*3", 7},      {"(1 + 2)\t* 3", 9}, {"-2*3", -6},          {"--2", 2},       {"+2", 2},
      {"!0+1", 2},       {"!!7", 1},          {"8-3-2", 7},          {"10>>1>>1", 10}, {"1<<65", 2},
      {"1<<1+1", 4},     {"-1>>63", 1},       {"-1 > 0", 1},         {"2<2", 0},       {"2<=2", 1},
      {"1>=2", 0},       {"1 < 2 == 1", 1},   {"3 != 3", 0},         {"6&3 == 3", 0},  {"1|6^3&2", 5},
      {"2 && 4", 1},     {"1 || 0 && 0", 1},  {"0 ? 2 : 3", 3},      {"1?0?4:5:6", 5}, {"0?1:0?2:3", 3},
      {"1?2:3, 4", 4},   {"010 + 0x10", 24},  {"1G+4K", 0x40001000}, {"7) junk", 7},   {"SUM*SUM", 25},
      {"SIZE", 2 << 20}, {"EMPTY+NONE", 0},   {"UNIT", 9},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(evaluate(text), value) << text;
    EXPECT_EQ(messages.texts, Texts()) << text;
  }
}

TEST_F(Evaluator, AsksOnlyForWhatCanMatter) {
  const std::pair<const char*, const char*> cases[] = {
      {"0 ? X : Y", "Y"},
      {"1 ? X : Y", "X"},
      {"1 || X", ""},
      {"0 && (X || Y)", ""},
      {"X || Y", "XY"},
      {"0 && f()", "skipped f"},
      {R"(f(a b, "c\x41", 0x10, 0xFFFFFFFFFFFFFFFF))", "f|a|b|cA|16|-1"},
  };
  for (const auto& [text, questions] : cases) {
    evaluate(text);
    EXPECT_EQ(asked, questions) << text;
  }
  EXPECT_EQ(evaluate("SUM + f(1)", true), 1u);
  EXPECT_EQ(asked, "skipped f|1");
}

TEST_F(Evaluator, AFailedOperandIsReportedAndCountsAsZero) {
  const struct {
    const char* text;
    uint64_t value;
    const char* near;
  } cases[] = {
      {"", 0, ""},           {"1 2", 0, "1 2"},       {"4k", 0, "4k"},
      {"8/2", 0, "8/2"},     {"5+\"s\"", 5, "\"s\""}, {"(1", 0, "(1"},
      {"1+1 ? 2", 0, "? 2"}, {"f(a,)", 0, "f(a,)"},   {"f(,a)", 0, "f(,a)"},
      {"f(a", 0, "f(a"},     {"0x", 0, "0x"},
  };
  for (const auto& [text, value, near] : cases) {
    EXPECT_EQ(evaluate(text), value) << text;
    EXPECT_EQ(messages.texts, Texts{"parse error: near: \"" + std::string(near) + '"'}) << text;
  }

  EXPECT_EQ(evaluate("A + 1"), 1u);
  EXPECT_EQ(messages.texts, (Texts{"parse error: infinite recursion", "parse error: near: \"A\""}));
  EXPECT_EQ(evaluate("f(" + repeated("a ", 12) + ")"), 12u);
  EXPECT_EQ(evaluate("f(" + repeated("a ", 13) + ")"), 0u);
  EXPECT_THAT(messages.texts, testing::ElementsAre("parse error: too many arguments", testing::_));
}

TEST_F(Evaluator, GivesUpOnEndlessNestingAndOnAFloodOfErrors) {
  EXPECT_EQ(evaluate(repeated("1+", 400) + "1"), 401u);
  for (const char* step : {"(", "-", "!", "1+", "1?1:"}) {
    EXPECT_EQ(evaluate(repeated(step, 100000) + "1"), 0u);
    EXPECT_EQ(messages.texts, Texts{"parse error: expression nested too deeply"});
  }
  EXPECT_EQ(evaluate("1" + repeated("+/", 100000)), 0u);
  EXPECT_EQ(messages.texts.size(), 20u);
}

}  // namespace
