#include <random>

#include "attr_fixture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using AttrLimits = AttrTest;

// The macros M0 to M<count>. Each but the first is `pattern` with its predecessor in place of every '@'.
std::string macroChain(const std::string& first, const std::string& pattern, int count) {
  std::string text = "%define M0 " + first + '\n';
  for (int i = 1; i <= count; ++i) {
    text += "%define M" + std::to_string(i) + ' ';
    for (const char c : pattern) text += c == '@' ? 'M' + std::to_string(i - 1) : std::string(1, c);
    text += '\n';
  }
  return text;
}

TEST_F(AttrLimits, GroupsNestDeeplyButNotWithoutEnd) {
  tree(repeated("a { ", 500) + repeated("}", 500));
  for (const char* step : {"a {\n", "a.", "."}) {
    treeAfterFailure(repeated(step, 100000));
    EXPECT_THAT(takeMessages(), ElementsAre(HasSubstr("parse error: groups nested too deeply")));
  }
}

TEST_F(AttrLimits, AFileThatIncludesItselfFails) {
  for (const std::string directive : {"%include \"t.cfg\"", "%include_many \"*.cfg\""}) {
    EXPECT_EQ(treeAfterFailure("a = 1\n" + directive + "\nb = 2"), "a=1");
    EXPECT_THAT(takeMessages(), ElementsAre(HasSubstr("line 2: error: includes nested too deeply")));
  }
}

TEST_F(AttrLimits, IncludesThatFanOutFail) {
  dir.write("fan.cfg", R"(%eval DEPTH DEPTH + 1
%if DEPTH < 60
%include "fan.cfg"
%include "fan.cfg"
%endif
%eval DEPTH DEPTH - 1
)" + repeated("#", 4000));
  treeAfterFailure("%define DEPTH 0\n%include \"fan.cfg\"");
  EXPECT_THAT(messages.texts,
              testing::Contains(HasSubstr("error: macros and includes expand to too much text")));
}

TEST_F(AttrLimits, MacrosThatDoubleFailAndStoreNothingHalfDone) {
  const std::string texts[] = {
      macroChain(";", "${@}${@}", 64) + "${M64}",
      macroChain("", "${@}${@}", 64) + "v = ${M64} 1",
      macroChain("x", "@ @", 64) + "v = \"$M64\"",
      macroChain("1", "@ + @", 64) + "%eval V M64\nv = 1",
      "%define BIG " + repeated("x", 100000) + repeated("\n%ifdef BIG\n%endif", 1000),
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(treeAfterFailure(text), "");
    EXPECT_THAT(takeMessages(), testing::Contains(HasSubstr("expand to too much text")));
  }
}

TEST_F(AttrLimits, ALongChainOfMacrosIsCutOff) {
  EXPECT_EQ(tree(macroChain("7", "${@}", 400) + "a = ${M400} b = \"${M400}\""), "a=7 b='7'");
  EXPECT_EQ(tree(macroChain("7", "@", 2000) + "v = \"$M2000\""), "v='M1500'");
  EXPECT_THAT(takeMessages(), ElementsAre(HasSubstr("error: macros nested too deeply at: \"M1500\"")));
}

TEST_F(AttrLimits, APathThatExpandsWithoutEndFailsItsInclude) {
  const std::pair<std::string, std::string> cases[] = {
      {"%define P x${P}\n", "macro recursion detected for: \"P\""},
      {macroChain("x", "${@}${@}", 64) + "%define P ${M64}\n", "path too long"},
      {macroChain("x", "${@}", 2000) + "%define P ${M2000}\n", "macros nested too deeply"},
      // Here the reference to itself only arises when the pieces join up.
      {"%define D $\n%define O {\n%define A ${D}${O}\n%define P ${A}P}\n", "macro recursion detected"},
  };
  for (const auto& [definitions, message] : cases) {
    EXPECT_EQ(treeAfterFailure(definitions + "%include \"${P}\"\nv = 1"), "");
    EXPECT_THAT(takeMessages(), ElementsAre(HasSubstr(message), HasSubstr("could not expand the name")));
    EXPECT_EQ(tree(definitions + "%eval V fileexists(\"${P}\")\nv = ${V}"), "v=0");
    EXPECT_THAT(takeMessages(), ElementsAre(HasSubstr(message)));
  }
}

// Were any of these quadratic, it would run into the test's time limit.
TEST_F(AttrLimits, LargeFilesAreRead) {
  constexpr int kCount = 100000;
  std::string text = '#' + repeated("-", 4000000) + "\nt = \"" + repeated("${", 2000000) + "\"\n";
  for (int i = 0; i < kCount; ++i) {
    const std::string number = std::to_string(i);
    text += "a" + number + " = 1; g" + number + " { } s += \"0123456789\" l += { \"e\" }\n";
  }
  AttrFile file("test");
  EXPECT_TRUE(read(file, text));
  EXPECT_EQ(file.attrCount(), kCount + 3u);
  EXPECT_EQ(file.childCount(), kCount + 0u);
  EXPECT_EQ(std::string_view(file.getStr("s", "")).size(), kCount * 10u);
}

TEST_F(AttrLimits, TinyStatementsCannotFillTheMemory) {
  const std::string groups = repeated(repeated(".", 400) + "\n", 2500);
  AttrFile file("test");
  EXPECT_FALSE(read(file, groups + "a = 1"));
  EXPECT_EQ(file.childCount(), 2500u);
  EXPECT_FALSE(file.hasAttr("a"));
  EXPECT_THAT(takeMessages(), ElementsAre(HasSubstr("line 2501: parse error: too many groups and values")));
}

TEST_F(AttrLimits, AFileMayNotExceed64Mebibytes) {
  dir.write("big.cfg", "lost = 1");
  std::filesystem::resize_file(dir.path("big.cfg"), (64 << 20) + 1);
  EXPECT_EQ(treeAfterFailure("%include \"big.cfg\""), "");
  EXPECT_EQ(messages.texts, Texts{R"("t.cfg", line 1: error: "big.cfg" is too large)"});
}

TEST_F(AttrLimits, WhateverReadsAlsoWritesAndReadsBackEqual) {
  const char* const pieces[] = {"a = 1",
                                "b += -7",
                                "a += 0x123456789",
                                "s = \"",
                                "s += \"$A\"",
                                "\"",
                                "g {",
                                "}",
                                "g.",
                                "\"$\\n\".",
                                "\n",
                                "\n",
                                "\r",
                                "\\",
                                " ",
                                "${A}",
                                "$",
                                "#",
                                ";",
                                "0x",
                                "\xff",
                                "l += { -1 }",
                                "\n%define A ",
                                "\n%if A",
                                "\n%endif\n",
                                "\n%eval A ",
                                "A"};
  std::mt19937 random(1);
  int successes = 0;
  constexpr int kRounds = 500;
  for (int round = 0; round < kRounds; ++round) {
    std::string text;
    for (unsigned count = random() % 8 + 1; count > 0; --count) text += pieces[random() % std::size(pieces)];
    AttrFile file("test");
    file.setIntegerLists(true);
    successes += read(file, text);
    ASSERT_TRUE(file.write("out.cfg"));
    ASSERT_EQ(tree(dir.read("out.cfg")), describe(&file)) << text;
  }
  EXPECT_GT(successes, kRounds / 15);
}

}  // namespace
