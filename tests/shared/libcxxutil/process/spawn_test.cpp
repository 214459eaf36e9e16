#include "libcxxutil/process/spawn.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>

#include "libcxxutil/process/child_wait.h"
#include "libcxxutil/process/pipe_transfer.h"
#include "libcxxutil/process/spawn_piped.h"
#include "libcxxutil/process/spawn_to_file.h"
#include "libcxxutil/process/ut_command.h"
#include "shared/libcxxutil/process/child.h"
#include "support/event_log_host.h"
#include "support/in_temp_dir.h"
#include "support/message_capture.h"
#include "system/platform/environment.h"
#include "system/platform/run_program.h"
#include "system/platform/script_command.h"
#include "text/inspect.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

ProcessHandle start(const std::string& steps) {
  ProcessHandle child = kNoProcess;
  EXPECT_TRUE(ut_spawn_command_line(childLine(steps).c_str(), &child, {}, DETACHED_PROCESS));
  return child;
}

TEST(PipeStream, CarriesBytesUntilTheOtherEndCloses) {
  ScopedHandle server;
  ScopedHandle client;
  ASSERT_TRUE(ut_create_pipe_pair(&server, &client));
  UTPipeStream reader(client.release(), false);
  {
    const UTPipeStream owner(server.release(), false);
    int count = 0;
    EXPECT_FALSE(reader.hasInput());
    EXPECT_TRUE(UTPipeStream(owner.getFd(), true).write(&count, "a\r\n", 3));
    EXPECT_TRUE(reader.hasInput());
    EXPECT_TRUE(UTPipeStream(owner.getFd(), true).write(&count, "bcde", 4));
    EXPECT_EQ(count, 4);
  }
  EXPECT_EQ(readToEnd(reader), "a\r\nbcde");
  EXPECT_FALSE(reader.isOk());
  EXPECT_TRUE(reader.hasInput());
}

TEST(PipeTransfer, LeavesNoReadBehindThatCouldFillAFreedBuffer) {
  ScopedHandle server;
  ScopedHandle client;
  ASSERT_TRUE(ut_create_pipe_pair(&server, &client));
  UTPipeStream reader(client.release(), false);
  char area[8] = "";
  PipeTransfer(reader).startRead(area);

  int count = 0;
  EXPECT_TRUE(UTPipeStream(server.release(), false).write(&count, "late", 4));
  EXPECT_EQ(readToEnd(reader), "late");
  EXPECT_STREQ(area, "");
}

TEST(Spawn, ConnectsAllThreeStreams) {
  std::unique_ptr<UTPipeStream> input, output, errors;
  ProcessHandle child = kNoProcess;
  ASSERT_TRUE(ut_spawn_split_command(childLine("err 'a b' cat exit 7").c_str(), &child,
                                     {.stdinPipe = &input, .stdoutPipe = &output, .stderrPipe = &errors}));
  EXPECT_EQ(ut_last_spawned().processId, ut_get_process_id(child));
  int count = 0;
  EXPECT_TRUE(input->write(&count, "hello", 5));
  input.reset();
  EXPECT_EQ(readToEnd(*output), "hello");
  EXPECT_EQ(readToEnd(*errors), "a b");
  EXPECT_EQ(exitCodeOf(child), 7);
}

TEST(Spawn, FindsABareNameAlongThePathAndKeepsToTheCount) {
  const TempDir dir;
  copyChild(dir, "bin", "rare_tool.exe");
  const char* const argv[] = {"-rare_tool", "name", "exit", "1"};
  std::unique_ptr<UTPipeStream> output;
  ProcessHandle child = kNoProcess;
  const SpawnOptions options{.stdoutPipe = &output, .skipFirstChar = true};
  EXPECT_FALSE(ut_spawn_process(argv, 2, &child, options));
  EXPECT_EQ(output, nullptr);

  gen_setenv("PATH", dir.path("bin").c_str());
  ASSERT_TRUE(ut_spawn_process(argv, 2, &child, options));
  EXPECT_EQ(readToEnd(*output), "-rare_tool.exe");
  EXPECT_EQ(exitCodeOf(child), 0);
}

TEST(Spawn, AppendsTheOutputToAFile) {
  const TempDir dir;
  const std::string log = dir.write("log", "old text:");
  EXPECT_EQ(ut_run_with_output_file(childLine("out 'a b' exit 3").c_str(), log.c_str()), 3);
  EXPECT_EQ(ut_run_with_output_file("no_such_program", log.c_str()), -1);
  EXPECT_EQ(ut_run_with_output_file(childLine("").c_str(), dir.path("no/log").c_str()), -1);

  const std::string folder = dir.makeDir("it's a; folder");
  std::unique_ptr<UTPipeStream> input;
  ProcessHandle child = kNoProcess;
  ASSERT_TRUE(ut_run_to_file(childLine("cat err ! cwd").c_str(), &child, &input, true, true, log.c_str(),
                             true, folder.c_str()));
  int count = 0;
  EXPECT_TRUE(input->write(&count, "fed", 3));
  input.reset();
  EXPECT_EQ(exitCodeOf(child), 0);
  EXPECT_EQ(dir.read("log"), "old text:a bfed!" + folder);
  EXPECT_FALSE(ut_get_hide_console());
}

TEST(Spawn, HandsOnTheBytesOfASingleByteCodePage) {
  const TempDir dir;
  EXPECT_EQ(reportThrough(Road::Spawn, dir, childPath(), {"\x80\xFF", "a \x81\"b\xFE"}),
            "[\x80\xFF][a \x81\"b\xFE]");
}

TEST(Spawn, RefusesAMissingScriptAsAMissingProgram) {
  const TempDir dir;
  for (const char* name : {"missing.bat", "missing.CMD", "missing.exe"}) {
    const std::string program = dir.path(name);
    const char* const argv[] = {program.c_str(), "a", nullptr};
    EXPECT_FALSE(ut_spawnv(program.c_str(), argv, nullptr, {}, 0)) << name;
    EXPECT_FALSE(UTCommand(argv, -1).execute()) << name;
  }
}

class SpawnHere : public InTempDir {};

// The child starts in another folder, but the script is found from this one, as a program is.
TEST_F(SpawnHere, FindsARelativeScriptFromThisFolder) {
  const std::string ran = dir.path("ran");
  dir.write("sub/run.bat", "@echo here>\"" + ran + "\"\r\n");
  dir.write("other/sub/run.bat", "@echo there>\"" + ran + "\"\r\n");
  const char* const argv[] = {"sub\\run.bat", nullptr};
  ProcessHandle child = kNoProcess;
  ASSERT_TRUE(ut_spawnv(argv[0], argv, dir.path("other").c_str(), &child, {}, 0, nullptr));
  EXPECT_EQ(exitCodeOf(child), 0);
  EXPECT_EQ(dir.read("ran"), "here\r\n");
}

// Under Wine a longer name makes the system's call fault, and the process with it.
TEST(Spawn, RefusesAProgramNameThatTheSystemCannotTake) {
  const MessageCapture messages;
  for (const size_t length : {255, 256, 2000}) {
    const std::string program(length, 'x');
    const char* const argv[] = {program.c_str(), nullptr};
    EXPECT_FALSE(ut_spawnv(program.c_str(), argv, nullptr, {}, 0)) << length;
    EXPECT_FALSE(UTCommand(argv, -1).execute()) << length;
    // As a plugin is started: its folder is looked for first.
    UTCommand plugin(argv, -1);
    plugin.setAddProgramDirToLibraryPath(true);
    EXPECT_FALSE(plugin.execute()) << length;
  }
  const std::string refused = " characters long, more than the system takes";
  const std::string tooLong = "The name of the program " + std::string(256, 'x') + ".exe is 260" + refused;
  const std::string farTooLong =
      "The name of the program " + std::string(2000, 'x') + ".exe is 2004" + refused;
  EXPECT_THAT(messages.texts, ElementsAre(tooLong, tooLong, tooLong, farTooLong, farTooLong, farTooLong));
}

// The interpreter takes 8191 characters; under Wine it runs nothing and reports success for a few more, and
// faults for more yet. No process takes more than 32766.
TEST_F(SpawnHere, RefusesALineLongerThanTheInterpreterOrTheSystemTakes) {
  std::filesystem::copy_file(childPath(), dir.path("c.exe"));
  const std::string script = dir.write("pass.cmd", "@c.exe %*\r\n");
  const char* const oneLetter[] = {script.c_str(), "a", nullptr};
  const size_t lineWithOneLetter =
      invocationOfArguments(script.c_str(), oneLetter)->commandLine.view().size();
  const std::string longest(8191 - lineWithOneLetter + 1, 'a');
  EXPECT_EQ(reportThrough(Road::Spawn, dir, script, {longest}), "[" + longest + "]");

  const MessageCapture messages;
  EXPECT_EQ(reportThrough(Road::Spawn, dir, script, {longest + "a"}), "<refused>");
  EXPECT_EQ(reportThrough(Road::ExecInPlace, dir, script, {longest + "a"}), "<refused>");
  const std::string refused =
      "The line that runs the script " + script + " is 8192 characters long, more than the interpreter takes";
  EXPECT_THAT(messages.texts, ElementsAre(refused));

  const std::string program = childPath();
  const std::string longestArgument(32766 - program.size() - 3, 'a');
  EXPECT_EQ(reportThrough(Road::Spawn, dir, program, {longestArgument}), "[" + longestArgument + "]");
  EXPECT_EQ(reportThrough(Road::Spawn, dir, program, {longestArgument + "a"}), "<refused>");
  const std::string tooLong =
      "The command line of the program " + program + " is 32767 characters long, more than the system takes";
  EXPECT_EQ(messages.texts.back(), tooLong);
  // In place of this process, each argument is quoted.
  EXPECT_EQ(reportThrough(Road::ExecInPlace, dir, program, {longestArgument.substr(2)}),
            "[" + longestArgument.substr(2) + "]");
  EXPECT_EQ(reportThrough(Road::ExecInPlace, dir, program, {longestArgument.substr(1)}), "<refused>");
  EXPECT_THAT(execInPlaceReport(dir), HasSubstr(tooLong));
}

// The interpreter cannot open a script named in the long form, so it is handed the same path in the plain.
// The object form names the same file, and the system reads "//?/" as the long form.
TEST_F(SpawnHere, RunsAScriptNamedInTheLongFormByItsPlainPath) {
  const std::string script = dir.write("pass.cmd", "@\"" + childPath() + "\" %*\r\n");
  std::string withSlashes = script;
  std::replace(withSlashes.begin(), withSlashes.end(), '\\', '/');
  const MessageCapture messages;
  for (const std::string& name : {"\\\\?\\" + script, "\\??\\" + script, "//?/" + withSlashes}) {
    for (const Road road : kEveryRoad) EXPECT_EQ(reportThrough(road, dir, name, {"a"}), "[a]") << name;
  }
  EXPECT_THAT(messages.texts, ElementsAre());

  EXPECT_EQ(scriptPath("\\\\?\\UNC\\server\\share\\x.cmd"), "\\\\server\\share\\x.cmd");
  EXPECT_EQ(scriptPath("\\\\?\\unc\\server\\share\\x.cmd"), "\\\\server\\share\\x.cmd");
  // In the long form ".." is a name; the plain path would name another file.
  const std::string parent = "\\\\?\\" + dir.makeDir("sub") + "\\..\\pass.cmd";
  EXPECT_EQ(scriptPath(parent), std::nullopt);
  EXPECT_THAT(messages.texts, ElementsAre("The path of the script " + parent +
                                          " has no plain form, the only one that the interpreter opens"));
}

// A device answers to its name with any extension and in any folder; the interpreter would run nothing and
// end with success.
TEST_F(SpawnHere, RefusesADeviceAsAScriptOnEveryRoad) {
  const MessageCapture messages;
  for (const std::string name : {"nul.cmd", "con.bat", "aux.cmd", "com1.cmd", "lpt1.bat"}) {
    for (const Road road : kEveryRoad) EXPECT_EQ(reportThrough(road, dir, name, {"a"}), "<refused>") << name;
    const std::string device = "\\\\.\\" + name.substr(0, name.find('.'));
    EXPECT_THAT(execInPlaceReport(dir), HasSubstr("The path of the script " + name + " names the device " +
                                                  device + ", which no interpreter can run"));
  }
  EXPECT_EQ(reportThrough(Road::ExecInPlace, dir, dir.path("nul.cmd"), {"a"}), "<refused>");
  EXPECT_EQ(messages.texts.size(), 10);
}

// The system refuses a line whose program is missing, and so does the road that sends a script to the
// interpreter.
TEST_F(SpawnHere, RefusesAWholeLineWhoseScriptIsMissing) {
  const std::string script = dir.write("here.cmd", "@\"" + childPath() + "\" %*\r\n");
  gen_setenv("CHILD_REPORT", dir.path("report").c_str());
  for (const std::string& line : {std::string("missing.bat a"), std::string("missing.cmd a"),
                                  "\"" + dir.path("missing.cmd") + "\" a"}) {
    EXPECT_FALSE(ut_spawn_command_line(line.c_str(), nullptr, {}, 0)) << line;
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << line;
    EXPECT_EQ(gen_spawn(line.c_str(), "q"), -1) << line;
  }
  ProcessHandle child = kNoProcess;
  ASSERT_TRUE(ut_spawn_command_line("here.cmd a", &child, {}, 0));
  EXPECT_EQ(exitCodeOf(child), 0);
  EXPECT_EQ(dir.read("report"), "[a]");
}

// What the vector roads refuse, every road that takes a whole line refuses too, with the same message. Under
// Wine a device has the attributes of a file; the interpreter would wait on it, or run nothing and succeed.
TEST_F(SpawnHere, RefusesOnEveryLineRoadAScriptThatCannotRun) {
  dir.write("pass.cmd", "@\"" + childPath() + "\" %*\r\n");
  dir.makeDir("sub");
  const auto deviceMessage = [](const std::string& script, const std::string& name) {
    return "The path of the script " + script + " names the device \\\\.\\" + name +
           ", which no interpreter can run";
  };
  const std::string noPlainForm = "\\\\?\\" + dir.path("sub") + "\\..\\pass.cmd";
  const struct {
    std::string line, message;
  } cases[] = {
      {"lpt1.bat", deviceMessage("lpt1.bat", "lpt1")},
      {"conout$.bat", deviceMessage("conout$.bat", "conout$")},
      {"con.bat a b", deviceMessage("con.bat", "con")},
      {dir.path("aux.bat") + " x", deviceMessage(dir.path("aux.bat"), "aux")},
      {"\"NUL.Cmd .\"", deviceMessage("NUL.Cmd .", "NUL")},
      {"nul.bat", deviceMessage("nul.bat", "nul")},
      {"missing.bat x", ""},
      {dir.path("missing.bat") + " x", ""},
      {"\"" + dir.path("missing.bat") + "\" x", ""},
      {"sub\\missing.bat", ""},
      // In the long form ".." is a name, and no folder bears it.
      {"\"" + noPlainForm + "\" x", ""},
  };
  for (const auto& [line, message] : cases) {
    for (const LineRoad road : kEveryLineRoad) {
      const MessageCapture messages;
      EXPECT_EQ(reportOfLine(road, dir, line), "<refused>")
          << line << " through " << kLineRoadNames[static_cast<int>(road)];
      EXPECT_EQ(messages.texts, message.empty() ? std::vector<std::string>() : std::vector{message})
          << line << " through " << kLineRoadNames[static_cast<int>(road)];
    }
  }
  for (const LineRoad road : kEveryLineRoad) {
    EXPECT_EQ(reportOfLine(road, dir, "pass.cmd a b"), "[a][b]") << kLineRoadNames[static_cast<int>(road)];
    EXPECT_EQ(reportOfLine(road, dir, "\"\\\\?\\" + dir.path("pass.cmd") + "\" a"), "[a]")
        << kLineRoadNames[static_cast<int>(road)];
  }
}

// "cd <folder> ; <command>" runs the command in that folder, so a script that it names is looked for there,
// and a bare name that the folder lacks along PATH, as the interpreter would look for it.
TEST_F(SpawnHere, RunsTheScriptOfACdLineFromItsFolder) {
  const auto script = [&](const std::string& name, const std::string& mark) {
    return dir.write(name, "@\"" + childPath() + "\" " + mark + " %*\r\n");
  };
  script("g.bat", "caller");
  script("inner/k.cmd", "caller");
  script("sub/h.bat", "sub");
  script("tools/t.cmd", "tools");
  dir.makeDir("sub/inner");
  gen_setenv("PATH", (dir.path("tools") + ";" + viewOf(gen_getenv_opt("PATH")).data()).c_str());

  std::vector<LineRoad> roads;
  std::copy_if(std::begin(kEveryLineRoad), std::end(kEveryLineRoad), std::back_inserter(roads), takesCdForm);
  for (const LineRoad road : roads) {
    const char* name = kLineRoadNames[static_cast<int>(road)];
    EXPECT_EQ(reportOfLine(road, dir, "g.bat a", "sub"), "<refused>") << name;
    EXPECT_EQ(reportOfLine(road, dir, "inner\\k.cmd a", "sub"), "<refused>") << name;
    EXPECT_EQ(reportOfLine(road, dir, "h.bat a", "sub"), "[sub][a]") << name;
    EXPECT_EQ(reportOfLine(road, dir, "h.bat a", dir.path("sub")), "[sub][a]") << name;
    EXPECT_EQ(reportOfLine(road, dir, "t.cmd a", "sub"), "[tools][a]") << name;
  }
  script("sub/g.bat", "sub");
  script("sub/inner/k.cmd", "sub");
  for (const LineRoad road : roads) {
    const char* name = kLineRoadNames[static_cast<int>(road)];
    EXPECT_EQ(reportOfLine(road, dir, "g.bat a", "sub"), "[sub][a]") << name;
    EXPECT_EQ(reportOfLine(road, dir, "\"inner\\k.cmd\" a", "sub"), "[sub][a]") << name;
    EXPECT_EQ(reportOfLine(road, dir, "g.bat a"), "[caller][a]") << name;
  }
}

// The same holds for a program that the line names by a relative path, or by a bare name that the folder
// holds; the system would take either from this process's folder.
TEST_F(SpawnHere, RunsTheProgramOfACdLineFromItsFolder) {
  copyChild(dir, "sub", "tool.exe");
  copyChild(dir, "sub/bin", "tool.exe");
  copyChild(dir, "bin", "tool.exe");
  copyChild(dir, ".", "tool.exe");
  copyChild(dir, "sub", "only.exe");
  gen_setenv("CHILD_SELF", dir.path("self").c_str());
  std::vector<LineRoad> roads;
  std::copy_if(std::begin(kEveryLineRoad), std::end(kEveryLineRoad), std::back_inserter(roads), takesCdForm);
  const struct {
    const char *command, *ran;
  } cases[] = {{"tool a", "sub\\tool.exe"},
               {"\"tool.exe\" a", "sub\\tool.exe"},
               {"bin\\tool a", "sub\\bin\\tool.exe"},
               {"only a", "sub\\only.exe"}};
  for (const LineRoad road : roads) {
    for (const auto& [command, ran] : cases) {
      EXPECT_EQ(reportOfLine(road, dir, command, "sub"), "[a]") << command;
      EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(dir.read("self")), dir.path(ran)))
          << kLineRoadNames[static_cast<int>(road)] << ": " << command << " ran " << dir.read("self");
    }
  }
}

// A path in folders of `length` characters in all, each name at most 200 long.
std::string pathOfLength(const TempDir& dir, size_t length, const std::string& file) {
  std::string path = dir.path();
  while (path.size() + 1 + file.size() < length) {
    const std::string folder(std::min<size_t>(200, length - path.size() - 2 - file.size()), 'd');
    path += "\\" + folder;
  }
  std::filesystem::create_directories(path);
  return path + "\\" + file;
}

// The full path, as the interpreter gets it, must be shorter than MAX_PATH, as a program's name must be.
TEST_F(SpawnHere, TakesAScriptsPathShorterThanASystemPathOnEveryRoad) {
  const std::string content = "@\"" + childPath() + "\" %*\r\n";
  const std::string longest = pathOfLength(dir, 259, "p.cmd");
  const std::string tooLong = pathOfLength(dir, 260, "q.cmd");
  ASSERT_EQ(longest.size(), 259);
  ASSERT_EQ(tooLong.size(), 260);
  std::ofstream(longest) << content;
  std::ofstream(tooLong) << content;

  const MessageCapture messages;
  for (const Road road : kEveryRoad) {
    EXPECT_EQ(reportThrough(road, dir, longest, {"a"}), "[a]");
    EXPECT_EQ(reportThrough(road, dir, tooLong, {"a"}), "<refused>");
    // The long form is longer by its prefix, and held to the same rule.
    EXPECT_EQ(reportThrough(road, dir, "\\\\?\\" + longest, {"a"}), "[a]");
    EXPECT_EQ(reportThrough(road, dir, "\\\\?\\" + tooLong, {"a"}), "<refused>");
  }
  const std::string refusal =
      "The name of the program " + tooLong + " is 260 characters long, more than the system takes";
  EXPECT_THAT(execInPlaceReport(dir), HasSubstr(refusal));
  EXPECT_THAT(messages.texts, ElementsAre(refusal, refusal, refusal, refusal));
}

// What the search along PATH finds is held to the length of a program's name, however short the name is.
TEST_F(SpawnHere, RefusesAProgramThatThePathHoldsAtALengthThatTheSystemCannotTake) {
  const std::string found = pathOfLength(dir, 270, "far.exe");
  std::filesystem::copy_file(childPath(), found);
  const std::string folder = found.substr(0, found.rfind('\\'));
  gen_setenv("PATH", (folder + ";" + viewOf(gen_getenv_opt("PATH")).data()).c_str());

  const MessageCapture messages;
  for (const Road road : kEveryRoad) EXPECT_EQ(reportThrough(road, dir, "far.exe", {"a"}), "<refused>");
  const std::string refusal =
      "The name of the program " + found + " is 270 characters long, more than the system takes";
  EXPECT_THAT(execInPlaceReport(dir), HasSubstr(refusal));
  EXPECT_THAT(messages.texts, ElementsAre(refusal, refusal));
}

TEST(ChildWait, NamesTheChildThatHasEnded) {
  const ProcessHandle children[] = {start("hang"), start("exit 5")};
  int exitCode = 0;
  EXPECT_EQ(ut_wait_for_spawned(&exitCode, false, kPatienceMs, children, 2), children[1]);
  EXPECT_EQ(exitCode, 5);
  EXPECT_EQ(ut_wait_for_spawned(&exitCode, true, 0, children, 2), 0);

  AwaitedChild awaited[] = {{children[0], "slow"}, {children[1], "quick"}};
  ut_wait_for_children(2, awaited, 0, false, false);
  EXPECT_FALSE(awaited[0].exited);
  EXPECT_TRUE(awaited[1].exited);

  EXPECT_TRUE(ut_terminate_process(children[0]));
  EXPECT_EQ(exitCodeOf(children[0]), 0);
}

TEST(ChildWait, WarnsOfAChildThatStaysAndKillsItWhenAsked) {
  const ProcessHandle child = start("hang");
  const std::string handle = std::to_string(child);
  const std::string warning = "QUARV: slow (handle=" + handle + ") took more than 10 msecs to shut down";
  static bool ranAtCallback = false;
  const auto onKill = [](ProcessHandle victim, const char*) {
    ranAtCallback = WaitForSingleObject(toSystemHandle(victim), 0) == WAIT_TIMEOUT;
  };

  testing::internal::CaptureStderr();
  EXPECT_FALSE(ut_wait_for_child(child, "slow", 10, true, false, onKill));
  EXPECT_FALSE(ranAtCallback);
  const EventLogHost host;
  EXPECT_TRUE(ut_wait_for_child(child, "slow", 10, true, true, onKill));
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(warning + "\n"));

  EXPECT_TRUE(ranAtCallback);
  EXPECT_EQ(exitCodeOf(child), 0);
  EXPECT_THAT(host.messages("ut_waitpid"),
              ElementsAre("ut_wait_for_child: pid=" + handle +
                              ",name='slow', timeout=10, warn_if_no_exit=true, kill_if_no_exit=true",
                          warning + ", terminating process\n", "TerminateProcess(" + handle + ")"));
}

TEST(ChildWait, NeverTakesAMissingChildForThisProcess) {
  const auto killNobody = [] {
    const bool gone = ut_wait_for_child(kNoProcess, nullptr, 0, false, true);
    std::exit(gone && !ut_terminate_process(kNoProcess) ? 9 : 1);
  };
  EXPECT_EXIT(killNobody(), testing::ExitedWithCode(9), "");
}

}  // namespace
