#include "system/platform/run_program.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/exec_in_place.h"
#include "support/in_temp_dir.h"
#include "support/patience.h"
#include "system/platform/environment.h"
#include "system/streams/scoped_handles.h"
#include "text/inspect.h"

namespace {

class RunProgram : public InTempDir {
 protected:
  const std::string recorder = builtFile("argument_recorder.exe");
  const std::string command = take(gen_quote_arg(recorder.c_str())) + " record";

  int execInPlace(const std::string& program, const std::vector<std::string>& arguments) {
    return ::execInPlace(dir, program, arguments);
  }

  const std::string path = orEmpty(gen_getenv_opt("PATH"));
};

TEST_F(RunProgram, QuotedArgumentsArriveAsTheyWere) {
  EXPECT_EQ(take(gen_quote_arg(R"(a\"b\c\)")), R"("a\\\"b\c\\")");
  EXPECT_EQ(take(gen_quote_arg("")), "");

  std::string line = command;
  for (const char* argument : {"a b", R"(x"y)", R"(C:\dir\)", R"(\\")"})
    line += " " + take(gen_quote_arg(argument));
  EXPECT_EQ(gen_spawn(line.c_str(), "q"), 4);
  EXPECT_EQ(dir.read("record"), R"([a b][x"y][C:\dir\][\\"])");
  EXPECT_EQ(gen_system("no-such-program"), -1);
}

TEST_F(RunProgram, AChildSharesTheOutputUnlessItIsQuiet) {
  testing::internal::CaptureStdout();
  printf("first");
  gen_system((command + " loud").c_str());
  gen_spawn((command + " quiet").c_str(), "xq");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "first[loud]");
}

TEST_F(RunProgram, ExecutesAnotherProgramInPlaceOfThisOne) {
  // The process that dies runs this test again, with a folder of its own.
  if (!gen_getenv_opt("RECORD")) gen_setenv("RECORD", dir.path("record").c_str());
  const char* const argv[] = {"recorder", gen_getenv_opt("RECORD"), "a b", "", "c", nullptr};
  EXPECT_EQ(gen_execvp_quoted("no-such-program", argv), -1);
  EXPECT_EXIT(gen_execvp_quoted(recorder.c_str(), argv), testing::ExitedWithCode(0), "");

  ASSERT_TRUE(eventually([&] { return dir.exists("record"); }));
  EXPECT_EQ(dir.read("record"), "[a b][][c]");
}

// The runner starts in the test's folder, where a second command would write the file "f". The script
// writes "done" when the recorder has returned, and so after anything that an argument could have run.
TEST_F(RunProgram, AScriptInPlaceOfThisProgramHandsOnItsArgumentsAndRunsNoneOfThem) {
  const std::string scripts = dir.makeDir("scripts");
  dir.write("scripts/pass.bat", "@\"" + recorder + "\" \"" + dir.path("record") + "\" %*\r\n@echo done>\"" +
                                    dir.path("done") + "\"\r\n");
  gen_setenv("PATH", (scripts + ";" + path).c_str());

  for (const std::string& program : {scripts + "\\pass.bat", std::string("pass")}) {
    for (const char* argument : {R"("&echo x>f&")", R"(x"&echo x>f&"y)", R"(\"&echo x>f&\")",
                                 R"(^"&echo x>f)", "a b", "", R"(trail\)", R"(a"b)"}) {
      EXPECT_EQ(execInPlace(program, {argument}), 0);
      ASSERT_TRUE(eventually([&] { return dir.exists("done"); })) << program << " " << argument;
      EXPECT_EQ(dir.read("record"), std::string("[") + argument + "]") << program;
      EXPECT_FALSE(dir.exists("f")) << program << " " << argument;
      std::filesystem::remove(dir.path("record"));
      std::filesystem::remove(dir.path("done"));
    }
  }
  gen_setenv("PATH", path.c_str());
}

// The search tries ".com", ".exe", ".bat" and ".cmd" in that order, so the program wins over the script.
TEST_F(RunProgram, ABareNameRunsTheProgramBeforeAScriptOfThatName) {
  const std::string tools = dir.makeDir("tools");
  std::filesystem::copy_file(recorder, tools + "\\tool.exe");
  dir.write("tools/tool.cmd", "@echo x>f\r\n");
  gen_setenv("PATH", (tools + ";" + path).c_str());
  EXPECT_EQ(execInPlace("tool", {dir.path("record"), "a\"b"}), 0);
  ASSERT_TRUE(eventually([&] { return dir.exists("record"); }));
  EXPECT_EQ(dir.read("record"), R"([a"b])");
  EXPECT_FALSE(dir.exists("f"));
  gen_setenv("PATH", path.c_str());
}

// The run time's own search would skip a folder of PATH in quotes, look along PATH for a name with a folder,
// and take a file without extension before the program: each time a file other than the one found, and
// where that is a script, with the quoting meant for programs.
TEST_F(RunProgram, StartsTheFileThatItFoundOrNone) {
  const std::string quoted = dir.makeDir("quoted");
  std::filesystem::copy_file(recorder, quoted + "\\tool.exe");
  dir.write("plain/tool.bat", "@echo x>f\r\n");
  dir.write("plain/sub/tool.bat", "@echo x>f\r\n");
  gen_setenv("PATH", ('"' + quoted + "\";" + dir.path("plain") + ";" + path).c_str());
  const std::string injection = "&echo x>f&";

  EXPECT_EQ(execInPlace("tool", {dir.path("record"), injection}), 0);
  EXPECT_EQ(dir.read("record"), "[" + injection + "]");
  std::filesystem::remove(dir.path("record"));

  for (const char* name : {"sub\\tool", "sub/tool", "sub\\tool.bat", ".\\tool"}) {
    EXPECT_EQ(execInPlace(name, {dir.path("record"), injection}), 101) << name;
  }

  std::filesystem::copy_file(builtFile("exec_runner.exe"), dir.path("tool"));
  EXPECT_EQ(execInPlace("tool", {dir.path("record"), "a b"}), 0);
  ASSERT_TRUE(dir.exists("record"));
  EXPECT_EQ(dir.read("record"), "[a b]");
  EXPECT_FALSE(dir.exists("f"));
  gen_setenv("PATH", path.c_str());
}

TEST_F(RunProgram, NoScriptRunsInPlaceOfThisProgramWithALineBreakInAnArgument) {
  const std::string script = dir.write("run.cmd", "@echo x>f\r\n");
  EXPECT_EQ(execInPlace(script, {"ok", "a\nb"}), 100);
  EXPECT_EQ(execInPlace(script, {"a\rb"}), 100);
  EXPECT_EQ(execInPlace(script, {"ok"}), 0);
  EXPECT_TRUE(eventually([&] { return dir.exists("f"); }));
}

TEST(CpuTimeLimit, PutsTheProcessIntoAJobOfItsOwn) {
  gen_set_cpu_time_limit(1000);
  gen_set_cpu_time_limit(2000);
  const std::string name = "QEL_SET_CPU_TIME_LIMIT_" + std::to_string(GetCurrentProcessId());
  const ScopedHandle job(OpenJobObjectA(JOB_OBJECT_QUERY, FALSE, name.c_str()));
  ASSERT_TRUE(job);
  BOOL inJob = FALSE;
  EXPECT_TRUE(IsProcessInJob(GetCurrentProcess(), job.get(), &inJob) && inJob);
}

}  // namespace
