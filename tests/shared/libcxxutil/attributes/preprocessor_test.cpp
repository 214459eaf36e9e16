#include "libcxxutil/attributes/preprocessor.h"

#include "attr_fixture.h"
#include "startup/install_dirs.h"
#include "support/owned_text.h"
#include "system/files/full_path.h"
#include "text/compare.h"
#include "text/copy.h"

namespace {

// The host has the variable HOST, and commands that print themselves.
class Preprocessor : public AttrTest {
 protected:
  Texts commands;
  ParserHooks hooks{{
      .userData = &commands,
      .hasVariable = [](void*, const char* name) { return gen_streq(name, "HOST"); },
      .getVariable = [](void*, const char* name) { return gen_streq(name, "HOST") ? "0x20" : nullptr; },
      .runCommand =
          [](void* log, const char* command) {
            static_cast<Texts*>(log)->push_back(command);
            return gen_strdup(command);
          },
  }};
};

TEST_F(Preprocessor, TakesOneBranchOfEachConditional) {
  const std::pair<const char*, const char*> cases[] = {
      {"%if 0\n%define A 1\n%else\n%define A 2\n%endif\nv = ${A}", "v=2"},
      {"%if 0\na=1\n%elsif 1\nb=1\n%elif UNDEFINED + 1\nc=1\n%else\nd=1\n%endif", "b=1"},
      {"%if 0\n%else\na=1\n%elseif 1\nb=1\n%endif", "a=1"},
      {"%if 0\n%if UNDEFINED + 1\na=1\n%elif UNDEFINED\n%else\nb=1\n%endif\n%error no\n?\n%endif\nc=1",
       "c=1"},
      {"%define A\n  % ifdef A \na=1\n%endif\n%undef A\n%ifdef A\nb=1\n%endif", "a=1"},
      {"%define A 1 # one\n%eval B A+9 # ten\nv = \"${A}${B}\"", "v='10xa'"},
      {"%define A \"x # y\" # z\nv = ${A}", "v='x # y'"},
      {"%define HOST 1\na = ${HOST}\n%undef HOST\n%undef HOST\nb = ${HOST}", "a=1 b=32"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(tree(text, &hooks), expected) << text;
  EXPECT_EQ(messages.texts, Texts());
}

TEST_F(Preprocessor, ConditionsCallFunctions) {
  const std::pair<std::string, int> cases[] = {
      {"defined(EMPTY)", 1},
      {"defined(NONE)", 0},
      {"defined(HOST)", 1},
      {"definedtoval(HOST, 32)", 1},
      {"defined_to_val(HOST, 31)", 0},
      {"definedtoval(NONE, 0)", 0},
      {"env(HOST)", 32},
      {"env(OS)", 0},
      {"eval_cmd(\"0x11\")", 17},
      {"eval_cmd(\"\")", 0},
      {"fileexists(\"${__DIR__}/t.cfg\")", 1},
      {"file_exists(none)", 0},
      {"istrue(HOST)", 1},
      {"is_true(OS)", 0},
      {"notempty(OS)", 1},
      {"notempty(EMPTY)", 0},
      {"streq(OS, a, linux)", 1},
      {"streq(OS, lin)", 0},
      {"streq(OS, OS)", 1},
      {"strpref(OS, lin)", 1},
      {"strprefix(OS, linux2)", 0},
  };
  for (const auto& [call, value] : cases) {
    EXPECT_EQ(tree("%define OS linux\n%define EMPTY\n%eval V " + call + "\nv = ${V}", &hooks),
              "v=" + std::to_string(value))
        << call;
  }
  EXPECT_EQ(tree("%eval V eval_cmd(1) + env(HOST)\nv = ${V}"), "v=0");
  EXPECT_EQ(messages.texts, Texts());
}

TEST_F(Preprocessor, RunsNoCommandWhoseResultCannotMatter) {
  tree(R"(%if 0
%if eval_cmd(nested)
%endif
%eval V eval_cmd(skipped)
%elif eval_cmd(1) || eval_cmd(decided)
%elif eval_cmd(late)
%endif)",
       &hooks);
  EXPECT_EQ(commands, Texts{"1"});
}

TEST_F(Preprocessor, ReportsABadDirectiveAndGoesOn) {
  const std::pair<std::string, std::string> cases[] = {
      {"%ifndef A", "illegal directive: \"%ifndef A\""},
      {"%include \"\" <a>", "illegal directive: \"%include \"\" <a>\""},
      {"%include <a", "illegal directive: \"%include <a\""},
      {"%include a", "illegal directive: \"%include a\""},
      {"%elsif 1", "unexpected directive: elif"},
      {"%if 0\n%else\n%else\n%endif", "unexpected directive: else"},
      {"%endif", "unexpected directive: endif"},
      {"%undef A  B C", "Unexpected token(s): B C\n"},
      {"%if 1\n %if 2", "unclosed if or ifdef, opened on line:\n\t\"%if 2\"."},
      {"%eval V NONE", "macro not defined(NONE) ..."},
      {"%eval V streq(NONE, a)", "macro not defined(NONE) ..."},
      {"%eval V defined()", "too many arguments defined"},
      {"%eval V definedtoval(a b c)", "too many arguments definedtoval"},
      {"%eval V streq(a)", "too few arguments streq"},
      {"%eval V sqrt(4)", "unknown function: sqrt"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(tree(text + "\nv = 1"), "v=1");
    EXPECT_EQ(takeMessages(), Texts{message});
  }
  EXPECT_THAT(messages.codes, testing::Each(kMessageError));
}

// Only the operand that cannot be read counts as 0.
TEST_F(Preprocessor, NamesNoPlaceForAnErrorInAnExpression) {
  EXPECT_EQ(tree("%define A 2\n%eval V A + )\nv = ${V}"), "v=2");
  EXPECT_EQ(takeMessages(), Texts{"parse error: near: \" )\""});
}

TEST_F(Preprocessor, CannotGlueAMacroToANameOutsideAString) {
  EXPECT_EQ(tree("%define G g\nv = \"${G}_x\""), "v='g_x'");
  EXPECT_EQ(treeAfterFailure("%define G g\n${G}_x = 1"), "");
  EXPECT_EQ(takeMessages(), Texts{"\"t.cfg\", line 2: parse error: unknown operator sequence \"_x\" "});
}

TEST_F(Preprocessor, PrintsMessagesWithTheirSeverity) {
  tree("%info %s \n%echo b\n%warning  c\n%error ${d}");
  EXPECT_EQ(messages.texts, (Texts{" %s", " b", "  c", " ${d}"}));
  EXPECT_THAT(messages.codes,
              testing::ElementsAre(kMessageInfo, kMessageInfo, kMessageWarning, kMessageError));
}

TEST_F(Preprocessor, ExpandsTheMacrosOfAPath) {
  MacroTable outer;
  outer.define("NAME.", 4, "b${EXT}.", 7);
  outer.define("EXT", ".x");
  outer.define("KEY", "EXT");
  EXPECT_STREQ(outer.lookup("KEYS", 3), "EXT");
  simple_preprocessor preprocessor('%', &outer, nullptr);

  const std::pair<const char*, std::string> cases[] = {
      {"${U}/${NAME}/${NAME}${${KEY}}${", "${U}/b.x/b.x.x${"},
      {"${__DIR__}/${__OS_DIR__}${__TARGET_DIR__}",
       gen_getcwd() + std::string("/${__OS_DIR__}${__TARGET_DIR__}")},
      {"${__TOOLS_DIR__}", gen_getinstalldir(InstallType::Tools)},
      {"${__TOOLS_DEFAULTS_DIR__}", gen_getdefaultsdir(InstallType::Tools)},
      {"${__QUARV_TARGET_DIR__}", gen_gettargetdir()},
      {"${__QUARV_DEFAULTS_DIR__}", "MACRO_QUARV_DEFAULTS_DIR_WAS_USED_THIS_IS_BAD_DO_NOT_USE_THIS"},
      {"$_QUARV_DIR", "$QUARV_DIR_WAS_USED_THIS_IS_BAD_DO_NOT_USE_THIS"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(take(preprocessor.expand_path_macros(path)), expected);
}

}  // namespace
