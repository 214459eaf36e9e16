// What a script receives on each road from separate arguments. The script hands them on to the child
// program, which writes them down; a command that an argument ran would make the file "f".
#include <gmock/gmock.h>

#include <random>
#include <string>
#include <vector>

#include "shared/libcxxutil/process/child.h"
#include "support/in_temp_dir.h"
#include "support/message_capture.h"
#include "system/platform/script_command.h"
#include "system/platform/windows_version.h"
#include "text/search.h"

using testing::Each;

namespace {

constexpr Road kRoads[] = {Road::Spawn, Road::ExecInPlace};

class ScriptArguments : public InTempDir {
 protected:
  std::vector<std::string> received(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> reports;
    for (const Road road : kRoads) reports.push_back(reportThrough(road, dir, program, arguments));
    return reports;
  }

  const std::string script = dir.write("pass.cmd", "@\"" + childPath() + "\" %*\r\n");
};

bool anyHolds(const std::vector<std::string>& arguments, std::string_view characters) {
  return std::any_of(arguments.begin(), arguments.end(),
                     [&](const std::string& argument) { return holdsAnyOf(argument, characters); });
}

// Wine's interpreter expands what it puts in for a parameter once more. It would run the second argument
// here, and it faults on "%1" and "%*".
TEST_F(ScriptArguments, HoldAPercentOnlyWhereTheInterpreterReadsItOnce) {
  const std::vector<std::string> cases[] = {
      {"%2", "&echo x>f&"}, {"%PATH%"}, {"50%"}, {"%~f0"}, {"%1"}, {"%*"}};
  const MessageCapture messages;
  for (const std::vector<std::string>& arguments : cases) {
    EXPECT_THAT(received(script, arguments), Each(runsUnderWine() ? "<refused>" : bracketed(arguments)))
        << arguments[0];
  }
  EXPECT_FALSE(dir.exists("f"));

  const std::string inPercents = dir.write("100%/pass.cmd", "@\"" + childPath() + "\" %~f0 %*\r\n");
  EXPECT_THAT(received(inPercents, {"a"}),
              Each(runsUnderWine() ? "<refused>" : bracketed({inPercents, "a"})));
  if (!runsUnderWine()) return;
  const std::string expandedAgain = ", which the interpreter under Wine expands again";
  EXPECT_THAT(messages.texts,
              testing::ElementsAre("Argument 1 of the script " + script + " holds a '%'" + expandedAgain,
                                   "Argument 1 of the script " + script + " holds a '%'" + expandedAgain,
                                   "Argument 1 of the script " + script + " holds a '%'" + expandedAgain,
                                   "Argument 1 of the script " + script + " holds a '%'" + expandedAgain,
                                   "Argument 1 of the script " + script + " holds a '%'" + expandedAgain,
                                   "Argument 1 of the script " + script + " holds a '%'" + expandedAgain,
                                   "The path of the script " + inPercents + " holds a '%'" + expandedAgain));
}

// The interpreter reads its own line once, under Wine too, so a program in the script's place receives each
// '%' that the line hands on.
TEST_F(ScriptArguments, TheInterpretersLineHandsOnEachPercent) {
  const std::vector<std::string> arguments = {"%PATH%", "50%", "%%", "%CD%x", "%~1", "^%", "\"%\"", "%!%"};
  std::vector<const char*> argv = {"name"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  const std::string program = childPath();
  const ScriptCommand line = scriptCommand(program, argv.data()).value();

  gen_setenv("CHILD_REPORT", dir.path("report").c_str());
  ProcessHandle child = kNoProcess;
  ASSERT_TRUE(
      ut_create_process(line.interpreter.c_str(), line.commandLine.c_str(), nullptr, &child, {}, 0, nullptr));
  EXPECT_EQ(exitCodeOf(child), 0);
  gen_setenv("CHILD_REPORT", nullptr);
  EXPECT_EQ(dir.read("report"), bracketed(arguments));
}

// Vectors of the characters that the interpreter acts on, and of commands that they could run.
TEST_F(ScriptArguments, ReachTheScriptWholeOrNotAtAll) {
  const std::string pieces[] = {"&", "|", "<", ">", "^", "(",        ")",      "\"", "\\",
                                "%", "!", " ", "a", "f", "echo x>f", "%PATH%", "%1", "\"&echo x>f&\""};
  std::mt19937 random(20261230);
  const MessageCapture refusals;
  int arrived = 0;
  for (int round = 0; round < 100; ++round) {
    const std::vector<std::string> arguments = randomArguments(random, pieces, 5);
    const bool refused = runsUnderWine() && anyHolds(arguments, "%");
    EXPECT_THAT(received(script, arguments), Each(refused ? "<refused>" : bracketed(arguments)))
        << testing::PrintToString(arguments);
    ASSERT_FALSE(dir.exists("f")) << testing::PrintToString(arguments);
    arrived += !refused;
  }
  EXPECT_GT(arrived, 30);
}

}  // namespace
