#include "libcxxutil/process/command_line.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/message_capture.h"
#include "support/owned_text.h"
#include "system/platform/environment.h"

using testing::Each;
using testing::Eq;

namespace {

std::string lineOf(std::vector<const char*> argv) {
  argv.push_back(nullptr);
  return invocationOfArguments(argv[0], argv.data()).value().commandLine.chars();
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
  const Invocation invocation = invocationOfArguments(argv[0], argv).value();
  EXPECT_EQ(invocation.program.view(), "C:\\sh.exe");
  EXPECT_EQ(invocation.commandLine.view(), R"(C:\sh.exe /d /e:ON /v:OFF /c ""my.BAT" "a|b" """&c"")");
  EXPECT_EQ(invocationOfCommandLine("my.bat 'a b'")->commandLine.view(), R"(C:\sh.exe /c my.bat "a b")");

  EXPECT_EQ(lineOf({"my.cmd", "a|b", "\"&c"}), R"(C:\sh.exe /d /e:ON /v:OFF /c ""my.cmd" "a|b" """&c"")");

  // Without COMSPEC it is the interpreter of the system's directory, whatever the environment says.
  gen_setenv("COMSPEC", nullptr);
  gen_setenv("SYSTEMROOT", "X:");
  gen_setenv("WINDIR", "Y:");
  char system[MAX_PATH];
  const std::string interpreter(system, GetSystemDirectoryA(system, sizeof system));
  EXPECT_EQ(lineOf({"my.bat", "a|b"}), interpreter + R"(\cmd.exe /d /e:ON /v:OFF /c ""my.bat" "a|b"")");

  // One pair of quotes around COMSPEC is dropped.
  for (const char* comspec : {"C:\\my sh\\sh.exe", "\"C:\\my sh\\sh.exe\""}) {
    gen_setenv("COMSPEC", comspec);
    const Invocation script = invocationOfArguments("my.bat", argv).value();
    EXPECT_EQ(script.program.view(), "C:\\my sh\\sh.exe");
    EXPECT_EQ(script.commandLine.view(), R"("C:\my sh\sh.exe" /d /e:ON /v:OFF /c ""my.bat" "a|b" """&c"")");
    EXPECT_EQ(invocationOfCommandLine("my.bat x")->commandLine.view(), R"("C:\my sh\sh.exe" /c my.bat x)");
  }
  gen_setenv("COMSPEC", "\"C:\\sh.exe\"");
  EXPECT_EQ(take(ut_cmd_exe_command("dir")), R"(C:\sh.exe /c "dir")");
}

TEST(CommandLine, NoArgumentOfAScriptReachesTheInterpretersVariables) {
  gen_setenv("COMSPEC", "C:\\sh.exe");
  const struct {
    const char *argument, *written;
  } cases[] = {
      {"%PATH%", R"("%%cd:~,%PATH%%cd:~,%")"},
      {"50%", R"("50%%cd:~,%")"},
      {"%%", R"("%%cd:~,%%%cd:~,%")"},
      {"%CMDCMDLINE:~-1%&echo x", R"("%%cd:~,%CMDCMDLINE:~-1%%cd:~,%&echo x")"},
      {"%~1", R"("%%cd:~,%~1")"},
      {"^%", R"("^%%cd:~,%")"},
      {"\"%\"", R"("""%%cd:~,%""")"},
      {"!PATH!", R"("!PATH!")"},
      {"a\"b", R"("a""b")"},
      {"a\\\"b", R"("a\\""b")"},
      {"x\\", R"("x\\")"},
      {"a\\b\\\\", R"("a\b\\\\")"},
      {"", R"("")"},
      {"a b", R"("a b")"},
      {"c&d|e<f>g^h(i)", R"-("c&d|e<f>g^h(i)")-"},
      {"#$*+-./:?@\\_aZ09", R"(#$*+-./:?@\_aZ09)"},
  };
  for (const auto& [argument, written] : cases) {
    EXPECT_EQ(lineOf({"run.bat", argument}),
              std::string(R"(C:\sh.exe /d /e:ON /v:OFF /c ""run.bat" )") + written + '"')
        << argument;
  }
}

TEST(CommandLine, KnowsAScriptByWhatStarts) {
  gen_setenv("COMSPEC", "C:\\sh.exe");
  for (const char* name : {"RUN.CMD", "run.Bat", "run.bat.", "run.cmd . ", "my dir\\run.bat"}) {
    EXPECT_EQ(lineOf({name, "a"}), std::string(R"(C:\sh.exe /d /e:ON /v:OFF /c "")") + name + "\" a\"");
  }
  EXPECT_EQ(lineOf({"run.bat.exe", "50%"}), R"("run.bat.exe" 50%)");
  EXPECT_EQ(lineOf({"run.batch", "50%"}), R"("run.batch" 50%)");

  // What starts is the program when one is given, whatever the child's own name.
  const char* const argv[] = {"name", "50%", nullptr};
  EXPECT_EQ(invocationOfArguments(R"(C:\100%\"run".bat)", argv).value().commandLine.view(),
            R"(C:\sh.exe /d /e:ON /v:OFF /c ""C:\100%%cd:~,%\run.bat" "50%%cd:~,%"")");
  EXPECT_EQ(invocationOfArguments("prog.exe", argv).value().commandLine.view(), R"("name.exe" 50%)");
  const char* const script[] = {"run.bat", "50%", nullptr};
  EXPECT_EQ(invocationOfArguments("prog.exe", script).value().commandLine.view(), R"("run.bat" 50%)");
}

TEST(CommandLine, RefusesALineBreakInAScriptsArgument) {
  const MessageCapture messages;
  for (const char* argument : {"a\nb", "\r", "x\r\n"}) {
    const char* const argv[] = {"run.cmd", "ok", argument, nullptr};
    EXPECT_FALSE(invocationOfArguments(argv[0], argv)) << argument;
  }
  EXPECT_THAT(messages.texts,
              Each(Eq("Argument 2 of the script run.cmd holds a line break, which no script can receive")));
  EXPECT_EQ(messages.texts.size(), 3);
  EXPECT_EQ(lineOf({"prog", "a\nb"}), "\"prog.exe\" a\nb");

  const char* const argv[] = {"name", "ok", nullptr};
  EXPECT_FALSE(invocationOfArguments("my\ndir\\run.bat", argv));
  EXPECT_EQ(messages.texts.back(),
            "The path of the script my\ndir\\run.bat holds a line break, which no interpreter can run");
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
