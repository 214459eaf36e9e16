#include "system/platform/run_program.h"

#include <windows.h>

#include "support/child_process.h"
#include "support/in_temp_dir.h"
#include "support/patience.h"
#include "system/platform/environment.h"
#include "system/streams/scoped_handles.h"

namespace {

class RunProgram : public InTempDir {
 protected:
  const std::string recorder = builtFile("argument_recorder.exe");
  const std::string command = take(gen_quote_arg(recorder.c_str())) + " record";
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
