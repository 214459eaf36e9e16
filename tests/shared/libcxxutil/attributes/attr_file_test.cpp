#include "libcxxutil/attributes/attr_file.h"

#include "attr_fixture.h"
#include "startup/install_dirs.h"
#include "support/owned_text.h"

namespace {

using AttrFileRead = AttrTest;

TEST_F(AttrFileRead, StatementsBuildTheTree) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.b.c = 1\na.b { d = 2 }\ne = 3", "e=3 a{b{c=1 d=2}}"},
      {"g {\n a.x = 1; y = 2\n z = 3\n}", "g{z=3 a{x=1 y=2}}"},
      {"%define E\na.x = 1 ${E}\ny = 2", "y=2 a{x=1}"},
      {"a.b { c { } d = 1 } e = 2", "e=2 a{b{d=1 c{}}}"},
      {"{ x = 1 } { x = 2 }", "{x=1} {x=2}"},
      {R"("a b".dir/2 = "#\x41\n" # note)", "a b{dir/2='#A\n'}"},
      {"a_name_that_is_not_short =\n\n  5", "a_name_that_is_not_short=5"},
      {"s = \"unclosed", "s='unclosed'"},
      {R"(x = 5 x += 6 s = "a" s += "b" t = 1 t += "c")", "x=5 x=6 s='ab' t='c'"},
      {"l = { \"a\", \"b\"\n, \"c\"\n}\nl += { \"d\" }", "l=[a,b,c,d,]"},
      {"l = { 9 } l = { -1, 0x10 } l += { -3 }", "l=[-1,16,-3,]"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(tree(text), expected) << text;
  EXPECT_EQ(messages.texts, Texts());
}

TEST_F(AttrFileRead, ANumberIsAsWideAsItHasToBe) {
  const std::pair<std::string, std::string> cases[] = {
      {"010", "8"},
      {"12abc", "12"},
      {"4k", "4096"},
      {"4KB", "4096"},
      {"5000M", "5242880000L"},
      {"3000000000", "-1294967296"},
      {"0xFFFFFFFF", "-1"},
      {"0x100000000", "4294967296L"},
      {"-5", "-5"},
      {"- 2m", "-2097152"},
      {"-2147483648", "-2147483648"},
      {"-2147483649", "-2147483649L"},
      {"-0xFFFFFFFFFFFFFFFF", "1"},
      {"yes", "1"},
      {"TRUEish", "1"},
      {"onion", "1"},
      {"Nothing", "0"},
      {"Offer", "0"},
      {"FALSE", "0"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(tree("v = " + text), "v=" + expected);
}

TEST_F(AttrFileRead, OptionsAreOffUntilTheyAreSet) {
  AttrFile plain("test");
  EXPECT_FALSE(read(plain, "v = 4K\nl = { 1 }"));
  EXPECT_EQ(describe(&plain), "v=4");
  EXPECT_EQ(takeMessages(), Texts{R"("t.cfg", line 2: parse error: expected a string)"});

  AttrFile strings("test");
  strings.setStringsOnly(true);
  EXPECT_TRUE(read(strings, R"(a = 0x10 b = yes b += "\t" b += x/y)"));
  EXPECT_EQ(describe(&strings), "a='0x10' b='yes\tx/y'");
}

TEST_F(AttrFileRead, AFailedStatementIsReportedWithItsPlaceAndEndsTheRead) {
  const std::pair<std::string, std::string> cases[] = {
      {"x\n= 1", "line 3: parse error: unexpected end of line"},
      {"%define E\nx ${E}", "line 4: parse error: unexpected end of line"},
      {"x = -\n1", "line 3: parse error: unexpected end of line"},
      {"x = {\n1 }", "line 3: parse error: unexpected end of line"},
      {"x = { 1,\n2 }", "line 3: parse error: unexpected end of line"},
      {"x -= 1", "line 3: parse error: unknown operator sequence \"-=\" "},
      {"x \\\n: 1", "line 3: parse error: unknown operator sequence \":\" "},
      {"}", "line 3: parse error: unexpected '}'"},
      {"= 1", "line 3: parse error: empty attribute name"},
      {"x = maybe", "line 3: parse error: "},
      {"x = falsely", "line 3: parse error: "},
      {"x = { }", "line 3: parse error: expected an integer or string"},
      {"x = { 1, -2 }", "line 3: parse error: expected an integer"},
      {"x = { \"a\", 2 }", "line 3: parse error: expected a string"},
      {"x = { 1\n2 }", "line 4: parse error: expected '}'"},
      {"x =", "At end of source: parse error: empty attribute value"},
      {"g { x = 1", "At end of source: parse error: expected '}'"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_THAT(treeAfterFailure("kept = \\\n1\n" + text), testing::StartsWith("kept=1"));
    EXPECT_EQ(takeMessages(), Texts{"\"t.cfg\", " + message}) << text;
  }
  EXPECT_THAT(messages.codes, testing::Each(kMessageError));
  EXPECT_EQ(treeAfterFailure("a = 1\n?\nb = 2"), "a=1");
}

TEST_F(AttrFileRead, FilesMergeAndAFailureIsRemembered) {
  AttrFile file("test");
  EXPECT_FALSE(file.read("missing.cfg"));
  EXPECT_TRUE(read(file, "a.b { x = 1 y = 2 }"));
  EXPECT_TRUE(file.hasError());
  const AttrNode* group = file.findGrandchild("a", "b");
  EXPECT_EQ(take(group->pathName(true)), "t.cfg:a.b");
  EXPECT_EQ(take(group->pathName(false)), "a.b");
  EXPECT_EQ(take(AttrNode::clone(&file)->firstChild()->pathName(true)), ".a");

  EXPECT_TRUE(read(file, "a.b.y = 3"));
  EXPECT_EQ(describe(&file), "a{b{x=1 y=3}}");
  EXPECT_EQ(take(group->pathName(true)), "a.b");
  EXPECT_EQ(messages.texts, Texts());
}

TEST_F(AttrFileRead, AFileReadIntoAGroupStaysInsideIt) {
  AttrFile file("test");
  dir.write("t.cfg", "a { x = 1 }\ny = 2\n}\nz = 3");
  EXPECT_FALSE(file.parseInto("t.cfg", file.addChild("g")));
  EXPECT_EQ(describe(&file), "g{y=2 a{x=1}}");
}

TEST_F(AttrFileRead, TheOwnerDefinesMacros) {
  AttrFile other("other");
  other.defineMacro("A", "lost");
  other.defineMacro("F", "copied");
  other.addStr("D", "d");
  other.addInt32("E", 1);

  AttrFile file("test");
  file.defineMacroText("A=x=y");
  file.defineMacroText("B");
  file.defineMacroInt("C", -3);
  file.defineMacrosFromGroup(&other);
  file.copyMacros(&other);
  EXPECT_TRUE(read(file, R"(s = "${A}|${B}|${C}|${D}|${E}|${F}|${__QUARV_HOST__}")"));
  EXPECT_EQ(describe(&file), "s='x=y||-3|d||copied|win64'");
  EXPECT_STREQ(file.macroValue("__TOOLS_DIR__", true), gen_getinstalldir(InstallType::Tools));
  EXPECT_STREQ(file.macroValue("__QUARV_DEFAULTS_DIR__", true), gen_getdefaultsdir(InstallType::Ide));
  EXPECT_EQ(file.macroValue("__QUARV_WIN32_DEV_HOST__", false), nullptr);
  EXPECT_EQ(file.macroValue("G", true), nullptr);
  EXPECT_EQ(messages.texts, Texts{"macro not defined(G) ..."});
}

TEST_F(AttrFileRead, DefinitionsOutliveAReadOnlyWhenExported) {
  AttrFile file("test");
  file.defineMacro("OLD", "1");
  for (const bool exported : {false, true}) {
    file.setExportMacros(exported);
    EXPECT_TRUE(read(file, "%define OLD 2\n%define NEW 3\nv = ${OLD}"));
    EXPECT_EQ(describe(&file), "v=2");
    EXPECT_STREQ(file.macroValue("OLD", false), "1");
    EXPECT_STREQ(file.macroValue("NEW", false), exported ? "3" : nullptr);
  }
}

TEST_F(AttrFileRead, OnlyOwnedHooksGoWithTheFile) {
  std::vector<unsigned> calls;
  const auto note = [](void* log, unsigned flags) {
    static_cast<std::vector<unsigned>*>(log)->push_back(flags);
  };
  auto* hooks = new ParserHooks({.userData = &calls, .destroy = note});
  ParserHooks::destroy(hooks, 2);
  for (const bool owned : {false, true}) {
    AttrFile file("test", hooks, owned);
    EXPECT_TRUE(read(file, "v = 1"));
  }
  EXPECT_THAT(calls, testing::ElementsAre(2, 3));
}

}  // namespace
