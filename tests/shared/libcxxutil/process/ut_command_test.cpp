#include "libcxxutil/process/ut_command.h"

#include <gmock/gmock.h>

#include <vector>

#include "core/os.h"
#include "shared/libcxxutil/process/child.h"
#include "support/allocation_tracker.h"
#include "support/look_alikes.h"
#include "support/message_capture.h"
#include "support/open_handles.h"
#include "support/owned_text.h"
#include "system/platform/environment.h"
#include "system/platform/windows_version.h"
#include "text/inspect.h"
#include "text/search.h"

using testing::ElementsAre;

namespace {

// The child program with all three pipes.
struct Child : UTCommand {
  explicit Child(const std::vector<std::string>& steps) {
    appendArg(childPath().c_str());
    for (const std::string& step : steps) appendArg(step.c_str());
    setWantStdinPipe(true);
    setCollectStdout(true);
    setCollectStderr(true);
  }

  std::string run() { return execute() && wait(kPatienceMs) ? take(copyStdout()) : "<did not run>"; }
};

// Unlike the time that passes, this does not grow when the machine is busy.
double secondsComputed() {
  FILETIME created, exited, inKernel, inProgram;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &inKernel, &inProgram);
  return static_cast<double>(std::bit_cast<uint64_t>(inProgram)) / 1e7;
}

std::string flooded(int count, char first) {
  std::string text;
  for (int i = 0; i < count / 1000; ++i) text.append(1000, static_cast<char>(first + i % 26));
  return text;
}

TEST(UTCommand, EditsItsArguments) {
  UTCommand command("prog 'a b'");
  command.appendArg("z");
  command.insertArg("first", 1);
  command.replaceArg("other", 0);
  command.replaceArg("beyond", 4);
  int count = 0;
  command.setArgv(command.getArgv(nullptr), -1);
  const char* const* argv = command.getArgv(&count);
  EXPECT_THAT(std::vector<std::string>(argv, argv + count), ElementsAre("other", "first", "a b", "z"));

  command.setCommandLine(nullptr);
  EXPECT_EQ(command.getArgv(&count), nullptr);
  EXPECT_EQ(count, -1);
  EXPECT_FALSE(command.execute());
}

TEST(UTCommand, TheChildReceivesExactlyItsArguments) {
  std::vector<std::string> steps = {"args"};
  std::string expected;
  for (const char* argument :
       {"", "a b", "a\tb", "x\\", "x y\\", "x y\\\\", "\"", "\\\"", "a\\\\\" b", "'&'", ""}) {
    steps.push_back(argument);
    expected += std::string("[") + argument + "]";
  }
  EXPECT_EQ(Child(steps).run(), expected);
}

TEST(UTCommand, AScriptReceivesItsArgumentsAndRunsNoneOfThem) {
  const TempDir dir;
  for (const char* name : {"my scripts/pass.bat", "pass.cmd"}) {
    Child script({"a b", "c&d", "e|f", "g>h"});
    script.replaceArg(dir.write(name, "@echo %1,%2,%3,%4\r\n").c_str(), 0);
    script.setDirectory(dir.path().c_str());
    EXPECT_EQ(script.run(), "\"a b\",\"c&d\",\"e|f\",\"g>h\"\n") << name;
  }
}

// Percent signs are left out: the interpreter of our tests replaces variables again in what a script gets.
// The child writes down what it receives, as the interpreter does not hand it our pipes.
TEST(UTCommand, AScriptHandsItsArgumentsOnAsGiven) {
  const TempDir dir;
  const std::string script = dir.write("pass.cmd", "@\"" + childPath() + "\" %*\r\n");
  const char* const arguments[] = {"a b", "a\"b",           "x\\",    "x y\\", "a\\\"b", "\"&echo INJECTED",
                                   "",    "c&d|e<f>g^h(i)", "!PATH!", "-o:x/y"};
  std::string expected;
  for (const char* argument : arguments) expected += std::string("[") + argument + "]";
  gen_setenv("CHILD_REPORT", dir.path("report").c_str());
  const UTString comspec = gen_getenv_opt("COMSPEC");
  const UTString quoted = "\"" + comspec + "\"";
  for (const char* interpreter :
       {comspec.charsOrNull(), quoted.charsOrNull(), static_cast<const char*>(nullptr)}) {
    gen_setenv("COMSPEC", interpreter);
    Child child(std::vector<std::string>(std::begin(arguments), std::end(arguments)));
    child.replaceArg(script.c_str(), 0);
    ASSERT_TRUE(child.execute() && child.wait(kPatienceMs));
    EXPECT_EQ(dir.read("report"), expected) << "COMSPEC " << orEmpty(interpreter);
    std::filesystem::remove(dir.path("report"));
  }
  gen_setenv("COMSPEC", comspec.charsOrNull());
  gen_setenv("CHILD_REPORT", nullptr);
}

TEST(UTCommand, NoArgumentOfAScriptRunsASecondCommand) {
  const TempDir dir;
  const std::string script = dir.write("quiet.bat", "@echo ran\r\n");
  // A variable that ends in a quote, like the substring of the interpreter's own line. The interpreter of our
  // tests replaces variables only after it has split the line at each '&', so here only the quotes are put
  // to the test.
  gen_setenv("QUOTE", "\"");
  const MessageCapture messages;
  for (const char* argument : {"%QUOTE%&echo INJECTED", "%CMDCMDLINE:~-1%&echo INJECTED", "\"&echo INJECTED",
                               "a\"&echo INJECTED&\"b", "^\"&echo INJECTED", "\\\"&echo INJECTED"}) {
    Child child({argument});
    child.replaceArg(script.c_str(), 0);
    child.setMergeStderr(true);
    // Under Wine a script gets no '%', which its interpreter would expand again.
    const bool refused = runsUnderWine() && holdsAnyOf(argument, "%");
    EXPECT_EQ(child.run(), refused ? "<did not run>" : "ran\n") << argument;
  }
  gen_setenv("QUOTE", nullptr);
}

TEST(UTCommand, CapturesMoreThanAPipeHoldsOnBothOutputs) {
  Child child({"flood", "300000", "exit", "42"});
  ASSERT_TRUE(child.execute());
  EXPECT_TRUE(child.wait(-1));
  int length = 0;
  const char* errors = child.getStderr(&length);
  EXPECT_TRUE(std::string(errors, length) == flooded(300'000, 'A'));
  const char* output = child.getStdout(&length);
  EXPECT_TRUE(std::string(output, length) == flooded(300'000, 'a'));
  EXPECT_FALSE(child.pumpIfRunning(kForEverMs));
  EXPECT_EQ(child.getExitStatus(), 42);
  EXPECT_EQ(child.getPid(), -1);
  EXPECT_FALSE(child.wait(0));
}

TEST(UTCommand, MergesTheErrorsIntoTheOutputAndCanRunAgain) {
  Child child({"out", "a\r\n", "err", "b"});
  child.setMergeStderr(true);
  EXPECT_EQ(child.run(), "a\nb");
  EXPECT_EQ(child.copyStderr(), nullptr);
  EXPECT_EQ(child.run(), "a\nba\nb");
}

TEST(UTCommand, SetsTheFolderAndTheEnvironment) {
  const TempDir dir;
  gen_setenv("KEPT", "inherited,");
  gen_setenv("CHANGED", "old,");
  gen_setenv("LD_LIBRARY_PATH", "before");
  Child child({"env", "KEPT", "env", "CHANGED", "env", "LD_LIBRARY_PATH", "cwd"});
  child.replaceArg(copyChild(dir, "bin", "tool.exe").c_str(), 0);
  child.addEnv("CHANGED", "new,");
  child.setAddProgramDirToLibraryPath(true);
  child.setDirectory(dir.path().c_str());
  EXPECT_EQ(child.run(), "inherited,new,before:" + dir.path("bin") + dir.path());
}

// Read back through the ANSI environment, U+FF02 would reach the child as a quote, and U+FF3C in a list of
// folders as a backslash: a value that the code page lacks a character of counts as not set where the library
// builds on it.
TEST(UTCommand, HandsOnTheInheritedEnvironmentAsTheSystemHoldsIt) {
  const TempDir dir;
  _wputenv(L"KEPT=a\uFF02b");
  _wputenv(L"LD_LIBRARY_PATH=x\uFF3Cy");
  Child child({"wenv", "KEPT", "wenv", "ADDED", "out", ",", "wenv", "LD_LIBRARY_PATH"});
  child.replaceArg(copyChild(dir, "bin", "tool.exe").c_str(), 0);
  child.addEnv("ADDED", "c");
  child.setAddProgramDirToLibraryPath(true);
  const MessageCapture messages;
  EXPECT_EQ(child.run(),
            "a\xEF\xBC\x82"
            "bc," +
                dir.path("bin"));
  EXPECT_THAT(messages.texts, ElementsAre(refusalText("x?y", GetACP())));
}

TEST(UTCommand, ConversesLineByLine) {
  Child child({"line", "line", "err", "e\n", "out", "rest", "line"});
  ASSERT_TRUE(child.execute());
  EXPECT_EQ(child.readStdoutLine(0), nullptr);
  EXPECT_EQ(child.readStdoutLine(20), nullptr);
  EXPECT_TRUE(child.writeInputString("one\ntwo\n"));
  EXPECT_EQ(take(child.readStdoutLine(-1)), "one<CR>");
  EXPECT_EQ(take(child.readStdoutLine(kPatienceMs)), "two<CR>");
  EXPECT_EQ(take(child.readStderrLine(kPatienceMs)), "e");

  child.discardConsumed();
  while (take(child.copyStdout()) != "rest") ASSERT_TRUE(child.pumpIfRunning(kPatienceMs));
  EXPECT_EQ(child.readStdoutLine(0), nullptr);
  EXPECT_EQ(take(child.readStdoutLineOrRest(0)), "rest");
}

TEST(UTCommand, ReadsAHugeLineInLinearTime) {
  Child child({"flood", "4000000", "out", "\r", "out", "\n"});
  child.setMergeStderr(true);
  ASSERT_TRUE(child.execute());
  EXPECT_EQ(take(child.readStdoutLine(kForEverMs)).size(), 8'000'000);
  EXPECT_LT(secondsComputed(), 2);
}

TEST(UTCommand, FeedsAChildThatIsBlockedOnItsOwnOutput) {
  const std::string input(200'000, 'x');
  for (const bool stopped : {false, true}) {
    Child child({"flood", "200000", "count", "200000"});
    ASSERT_TRUE(child.execute());
    if (stopped) child.stopCapture();
    EXPECT_TRUE(child.writeInputString(input.c_str()));
    EXPECT_TRUE(child.wait(kPatienceMs));
    // How much of the end is left in the pipe after stopCapture depends on the timing.
    const std::string rest = stopped ? readToEnd(*child.getStdoutPipe()) : "";
    EXPECT_TRUE(take(child.copyStdout()) + rest == flooded(200'000, 'a') + "200000") << stopped;
  }
}

TEST(UTCommand, WritingToAChildThatLeavesFails) {
  Child child({"count", "10"});
  ASSERT_TRUE(child.execute());
  EXPECT_FALSE(child.writeInputString(std::string(200'000, 'x').c_str()));
}

TEST(UTCommand, LeavesThePipesToTheCallerAfterStopCapture) {
  Child child({"line"});
  ASSERT_TRUE(child.execute());
  child.pump(0);
  child.stopCapture();
  int count = 0;
  child.getStdinPipe()->write(&count, "\n", 1);
  EXPECT_TRUE(child.wait(kPatienceMs));
  char text[8];
  EXPECT_TRUE(child.getStdoutPipe()->read(&count, text, sizeof text));
  EXPECT_STREQ(text, "\n");
}

TEST(UTCommand, KeepsADeadlineAndKills) {
  Child child({"hang"});
  ASSERT_TRUE(child.execute());
  EXPECT_FALSE(child.execute());
  // A busy machine may delay some of the waits, but not all.
  EXPECT_TRUE(eventually([&] {
    const uint32_t start = os_tick_count();
    EXPECT_FALSE(child.wait(1200));
    const uint32_t waitedMs = os_tick_count() - start;
    EXPECT_GE(waitedMs, 1200);
    return waitedMs < 1950;
  }));

  EXPECT_TRUE(child.kill());
  EXPECT_TRUE(child.wait(kPatienceMs));
  EXPECT_EQ(child.getExitStatus(), 0);
  EXPECT_FALSE(child.kill());
}

TEST(UTCommand, DestructionKillsWaitsOrLeaves) {
  const auto outlives = [](const std::vector<std::string>& steps, bool kill, bool wait, DWORD patience) {
    ScopedHandle process;
    {
      Child child(steps);
      child.setKillOnDestroy(kill);
      child.setWaitOnDestroy(wait);
      EXPECT_TRUE(child.execute());
      process.reset(OpenProcess(PROCESS_ALL_ACCESS, FALSE, child.getPid(true)));
    }
    const bool running = WaitForSingleObject(process.get(), patience) != WAIT_OBJECT_0;
    TerminateProcess(process.get(), 0);
    return running;
  };
  EXPECT_FALSE(outlives({"hang"}, true, false, kPatienceMs));
  EXPECT_FALSE(outlives({"flood", "100000"}, false, true, 0));
  EXPECT_TRUE(outlives({"hang"}, false, false, 100));
}

TEST(UTCommand, LeaksNothingOnAnyWayOut) {
  const auto useEveryWay = [] {
    Child({"out", "x"}).run();
    Child interrupted({"hang"});
    EXPECT_TRUE(interrupted.execute());
    interrupted.pump(0);
    Child missing({});
    missing.replaceArg("no_such_program", 0);
    EXPECT_FALSE(missing.execute());
  };
  useEveryWay();  // the system opens some things on first use
  const int handles = openHandles();
  const AllocationTracker tracker;
  useEveryWay();
  EXPECT_EQ(openHandles(), handles);
  EXPECT_EQ(tracker.liveBlocks(), 0);
}

TEST(UTCommand, WithoutAnExitCodeItWarnsAndReportsFailure) {
  const MessageCapture messages;
  UTCommand command("no_such_program");
  EXPECT_FALSE(command.execute());
  EXPECT_EQ(command.getExitStatus(), -1);
  EXPECT_THAT(messages.texts, ElementsAre("Unable to get exit status of program"));
  EXPECT_EQ(command.getRawStatus(), -1);
}

}  // namespace
