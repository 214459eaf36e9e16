#include "libcxxutil/process/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/owned_text.h"
#include "system/platform/environment.h"

namespace {

std::string lineOf(std::vector<const char*> argv) {
  argv.push_back(nullptr);
  return invocationOfArguments(argv[0], argv.data()).commandLine.chars();
}

TEST(CommandLine, QuotesOnlyTheArgumentsThatNeedIt) {
  EXPECT_EQ(lineOf({"prog", "a b", "x\\", "", "q\"", "a&b", "a|b"}),
            R"("prog.exe" "a b" x\ "" "q\"" "a&b" a|b)");
  EXPECT_TRUE(ut_set_quote_ampersand(false));
  EXPECT_EQ(lineOf({"prog.com", "a&b"}), R"("prog.com" a&b)");
  ut_set_quote_ampersand(true);
}

TEST(CommandLine, RunsScriptsThroughTheInterpreter) {
  gen_setenv("COMSPEC", "C:\\sh.exe");
  const char* const argv[] = {"my.BAT", "a|b", "\"&c", nullptr};
  const Invocation invocation = invocationOfArguments(argv[0], argv);
  EXPECT_EQ(invocation.program.view(), "C:\\sh.exe");
  EXPECT_EQ(invocation.commandLine.view(), R"(C:\sh.exe /c ""my.BAT" "a|b" """&c"")");
  EXPECT_EQ(invocationOfCommandLine("my.bat 'a b'")->commandLine.view(), R"(C:\sh.exe /c my.bat "a b")");

  EXPECT_EQ(lineOf({"my.cmd", "a|b", "\"&c"}), R"("my.cmd" "a|b" """&c")");

  gen_setenv("COMSPEC", nullptr);
  EXPECT_EQ(lineOf({"my.bat", "a|b"}), R"("my.bat" "a|b")");
}

TEST(CommandLine, ReadsTheProgramAndTheDirectoryFromALine) {
  const struct {
    const char *line, *command, *dir;
  } cases[] = {
      {" \ttool 'a b'", R"(tool.exe "a b")", ""},
      {"'my tool' x", R"("my tool.exe" x)", ""},
      {"cd C:/work ; tool 'a b'", "tool.exe 'a b'", "C:/work"},
      {R"(cd  "C:\\my work"  ;t.com)", "t.com", R"(C:\my work)"},
  };
  for (const auto& [line, command, dir] : cases) {
    const Invocation invocation = invocationOfCommandLine(line).value();
    EXPECT_EQ(invocation.commandLine.view(), command);
    EXPECT_EQ(invocation.dir.view(), dir);
  }
  for (const char* line : {"", " ", "cd dir", "cd dir ; ", "\"open"}) {
    EXPECT_FALSE(invocationOfCommandLine(line)) << line;
  }
}

TEST(CommandLine, TurnsSingleQuotesIntoDoubleOnes) {
  EXPECT_EQ(take(ut_single_to_double_quotes(R"('a "b"' "it's" \' z\)")), R"("a \"b\"" "it's" \' z\)");
}

TEST(CommandLine, FindsTheInterpreterInTheEnvironment) {
  const std::pair<const char*, std::string> sources[] = {
      {"COMSPEC", "X:"}, {"SYSTEMROOT", "X:\\system32\\cmd.exe"}, {"WINDIR", "X:\\system32\\cmd.exe"}};
  for (const auto& [variable, interpreter] : sources) {
    gen_setenv(variable, "X:");
    EXPECT_EQ(take(ut_cmd_exe_command("bin/tool /q")), interpreter + R"( /c "bin\tool /q")");
    gen_setenv(variable, nullptr);
  }
  EXPECT_EQ(take(ut_cmd_exe_command("dir")), R"(C:\windows\system32\cmd.exe /c "dir")");
}

TEST(CommandLine, KnowsTheLongestLine) {
  EXPECT_FALSE(ut_command_line_too_long(std::string(31999, 'x').c_str()));
  EXPECT_TRUE(ut_command_line_too_long(std::string(32000, 'x').c_str()));
}

}  // namespace
