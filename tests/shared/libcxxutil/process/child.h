// What the tests need to work with child_program.cpp.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/os.h"
#include "core/scoped.h"
#include "libcxxutil/process/pipe_stream.h"
#include "libcxxutil/process/process_handle.h"
#include "libcxxutil/process/spawn.h"
#include "libcxxutil/process/spawn_piped.h"
#include "libcxxutil/process/spawn_to_file.h"
#include "libcxxutil/process/ut_command.h"
#include "support/child_process.h"
#include "support/descendant_watch.h"
#include "support/exec_in_place.h"
#include "support/message_capture.h"
#include "support/patience.h"
#include "support/temp_dir.h"
#include "system/platform/environment.h"
#include "system/platform/run_program.h"
#include "system/streams/scoped_handles.h"
#include "text/quotes.h"

// A child takes the code page UTF-8 only from a manifest of its own, and the others from the locale that it
// shares with its parent.
inline std::string childPath() {
  return builtFile(GetACP() == CP_UTF8 ? "child_program_utf8.exe" : "child_program.exe");
}

inline std::string childLine(const std::string& steps) { return '"' + childPath() + "\" " + steps; }

inline std::string copyChild(const TempDir& dir, const std::string& folder, const std::string& name) {
  const std::string path = dir.makeDir(folder) + "\\" + name;
  std::filesystem::copy_file(childPath(), path);
  return path;
}

inline std::string readToEnd(UTPipeStream& pipe) {
  std::string text;
  char piece[4];
  for (int count = 0; pipe.read(&count, piece, sizeof piece);) text += piece;
  return text;
}

// Waits for the child and closes its handle; -1 when it does not end.
inline int exitCodeOf(ProcessHandle child) {
  const ScopedHandle process(toSystemHandle(child));
  DWORD code = -1;
  if (WaitForSingleObject(process.get(), kPatienceMs) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}

// One to three arguments, each of up to `most` pieces drawn at random.
inline std::vector<std::string> randomArguments(std::mt19937& random, std::span<const std::string> pieces,
                                                int most) {
  std::vector<std::string> arguments(1 + random() % 3);
  for (std::string& argument : arguments) {
    for (int count = random() % (most + 1); count > 0; --count) argument += pieces[random() % pieces.size()];
  }
  return arguments;
}

inline std::string bracketed(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += "[" + argument + "]";
  return text;
}

// The roads from separate arguments to a child: ut_spawnv, a UTCommand, and gen_execvp_quoted in place of
// exec_runner.
enum class Road { Spawn, Command, ExecInPlace };
constexpr Road kEveryRoad[] = {Road::Spawn, Road::Command, Road::ExecInPlace};

// Starts `program`, the child program or a script that hands its arguments on to it, through `road`, and
// gives what the child reported once all that was started has ended; "<refused>" when nothing started.
inline std::string reportThrough(Road road, const TempDir& dir, const std::string& program,
                                 const std::vector<std::string>& arguments) {
  const char* before = gen_getenv_opt("CHILD_REPORT");
  const std::optional<std::string> previous = before ? std::optional<std::string>(before) : std::nullopt;
  const ScopeExit restore([&] { gen_setenv("CHILD_REPORT", previous ? previous->c_str() : nullptr); });
  gen_setenv("CHILD_REPORT", dir.path("report").c_str());
  bool started = false;
  if (road == Road::ExecInPlace) {
    started = execInPlace(dir, program, arguments) == 0;
  } else {
    std::vector<const char*> argv = {program.c_str()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    DescendantWatch watch;
    UTCommand command(argv.data(), -1);
    started =
        road == Road::Spawn ? ut_spawnv(program.c_str(), argv.data(), nullptr, {}, 0) : command.execute();
    EXPECT_TRUE(watch.allEnded());
  }
  if (!started) return "<refused>";
  if (!dir.exists("report")) return "<no report>";
  const std::string report = dir.read("report");
  std::filesystem::remove(dir.path("report"));
  return report;
}

// The roads that take a whole line: ut_spawn_command_line, ut_spawn_to_file with the line and with the
// folder of the "cd" form given apart, ut_run_to_file, ut_run_with_output_file, and gen_spawn and
// ut_create_process without a program, which take no "cd" form.
enum class LineRoad {
  CommandLine,
  ToFile,
  ToFileInFolder,
  RunToFile,
  RunWithOutputFile,
  Spawn,
  CreateProcess
};
constexpr LineRoad kEveryLineRoad[] = {
    LineRoad::CommandLine,       LineRoad::ToFile, LineRoad::ToFileInFolder, LineRoad::RunToFile,
    LineRoad::RunWithOutputFile, LineRoad::Spawn,  LineRoad::CreateProcess};
constexpr const char* kLineRoadNames[] = {
    "ut_spawn_command_line", "ut_spawn_to_file",        "ut_spawn_to_file in a folder",
    "ut_run_to_file",        "ut_run_with_output_file", "gen_spawn",
    "ut_create_process"};

constexpr bool takesCdForm(LineRoad road) {
  return road != LineRoad::Spawn && road != LineRoad::CreateProcess;
}

// Starts `command` through `road`, in `folder` when it is given ("cd <folder> ; <command>"), and gives what
// the child reported once all that was started has ended; "<refused>" when the road reported no start, and
// "<no report>" when it reported one but nothing ran. A child that does not end is ended, after a failure.
inline std::string reportOfLine(LineRoad road, const TempDir& dir, const std::string& command,
                                const std::string& folder = "") {
  const GenPtr<char> quoted(gen_quote_if_needed(folder.c_str(), /*cStyle=*/true));
  const std::string line = folder.empty() ? command : "cd " + std::string(quoted.get()) + " ; " + command;
  const std::string output = dir.path("output");
  gen_setenv("CHILD_REPORT", dir.path("report").c_str());
  const ScopeExit forget([] { gen_setenv("CHILD_REPORT", nullptr); });
  DescendantWatch watch;
  ProcessHandle child = kNoProcess;
  bool started = false;
  switch (road) {
    case LineRoad::CommandLine:
      started = ut_spawn_command_line(line.c_str(), &child, {}, 0);
      break;
    case LineRoad::ToFile:
    case LineRoad::ToFileInFolder: {
      const bool apart = road == LineRoad::ToFileInFolder && !folder.empty();
      const ScopedStream file(std::fopen(output.c_str(), "ab"));
      started = ut_spawn_to_file((apart ? command : line).c_str(), &child, nullptr, true, true, file.get(),
                                 false, apart ? folder.c_str() : nullptr);
      break;
    }
    case LineRoad::RunToFile:
      started = ut_run_to_file(line.c_str(), &child, nullptr, true, true, output.c_str(), false, nullptr);
      break;
    case LineRoad::RunWithOutputFile:
      started = ut_run_with_output_file(line.c_str(), output.c_str()) != -1;
      break;
    case LineRoad::Spawn:
      started = gen_spawn(line.c_str(), "q") != -1;
      break;
    case LineRoad::CreateProcess:
      started = ut_create_process(nullptr, line.c_str(), nullptr, &child, {}, 0, nullptr);
      break;
  }
  EXPECT_TRUE(takesCdForm(road) || folder.empty())
      << kLineRoadNames[static_cast<int>(road)] << " takes no \"cd\" form";
  if (child != kNoProcess) {
    const ScopedHandle process(toSystemHandle(child));
    if (WaitForSingleObject(process.get(), kPatienceMs) != WAIT_OBJECT_0) {
      ADD_FAILURE() << kLineRoadNames[static_cast<int>(road)] << " started " << line << ", which never ended";
      TerminateProcess(process.get(), 1);
    }
  }
  EXPECT_TRUE(watch.allEnded()) << line;
  if (!started) return "<refused>";
  if (!dir.exists("report")) return "<no report>";
  const std::string report = dir.read("report");
  std::filesystem::remove(dir.path("report"));
  return report;
}

// Gives `broken`, the name of a program with a character that the system would read as another, apart from
// argv[0] to the two roads that take a program so. Checks that nothing started, and returns the refusal that
// ut_spawnv reported and what gen_execvp_quoted reported.
inline std::vector<std::string> refusalsOfAProgramName(const TempDir& dir, const std::string& broken) {
  const std::string argv0 = "child";
  const char* const argv[] = {argv0.c_str(), "a", nullptr};
  gen_setenv("CHILD_REPORT", dir.path("report").c_str());
  const MessageCapture messages;
  EXPECT_FALSE(ut_spawnv(broken.c_str(), argv, nullptr, {}, 0));
  EXPECT_NE(execInPlace(dir, broken, {"a"}, &argv0), 0);
  EXPECT_FALSE(dir.exists("report"));
  std::vector<std::string> refusals = messages.texts;
  refusals.push_back(execInPlaceReport(dir));
  return refusals;
}

// The roads that take a folder for the child: ut_spawnv, a UTCommand, SpawnOptions, ut_spawn_to_file, and a
// whole line "cd <folder> ; <command>" of ut_spawn_command_line and ut_run_with_output_file.
enum class FolderRoad { Spawn, Command, Options, SpawnToFile, CommandLine, OutputFile };
constexpr FolderRoad kEveryFolderRoad[] = {FolderRoad::Spawn,       FolderRoad::Command,
                                           FolderRoad::Options,     FolderRoad::SpawnToFile,
                                           FolderRoad::CommandLine, FolderRoad::OutputFile};

// Starts the child program in `folder` through `road`, and waits until it has ended. False when nothing
// started.
inline bool startIn(FolderRoad road, const std::string& folder) {
  const std::string program = childPath();
  const char* const argv[] = {program.c_str(), "a", nullptr};
  const std::string line = childLine("a");
  const std::string inFolder = "cd " + folder + " ; " + line;  // in quotes, each backslash would escape
  ProcessHandle child = kNoProcess;
  switch (road) {
    case FolderRoad::Spawn:
      if (!ut_spawnv(program.c_str(), argv, folder.c_str(), &child, {}, 0, nullptr)) return false;
      break;
    case FolderRoad::Command: {
      UTCommand command(argv, -1);
      command.setDirectory(folder.c_str());
      if (!command.execute()) return false;
      EXPECT_TRUE(command.wait(kPatienceMs));
      return true;
    }
    case FolderRoad::Options:
      if (!ut_spawn_process_argv(argv, &child, {.dir = folder.c_str()})) return false;
      break;
    case FolderRoad::SpawnToFile:
      if (!ut_spawn_to_file(line.c_str(), &child, nullptr, false, false, stdout, false, folder.c_str())) {
        return false;
      }
      break;
    case FolderRoad::CommandLine:
      if (!ut_spawn_command_line(inFolder.c_str(), &child, {}, 0)) return false;
      break;
    case FolderRoad::OutputFile:
      return ut_run_with_output_file(inFolder.c_str(), nullptr) != -1;
  }
  EXPECT_EQ(exitCodeOf(child), 0);
  return true;
}

// Gives `broken`, the name of a folder with a character that the system would read as another, to every road
// that takes a folder, while `standIn`, the folder that the system would read, exists. Checks that each road
// starts the child program in `standIn` when given that name, and nothing when given `broken`, and returns
// what the roads reported.
inline std::vector<std::string> refusalsOfAFolder(const std::string& broken, const std::string& standIn) {
  const std::filesystem::path report = std::filesystem::path(os_ansi_to_wide(standIn)) / L"report";
  const char* before = gen_getenv_opt("CHILD_REPORT");
  const std::optional<std::string> previous = before ? std::optional<std::string>(before) : std::nullopt;
  const ScopeExit restore([&] { gen_setenv("CHILD_REPORT", previous ? previous->c_str() : nullptr); });
  gen_setenv("CHILD_REPORT", "report");  // in the child's folder
  std::vector<std::string> refusals;
  for (const FolderRoad road : kEveryFolderRoad) {
    SCOPED_TRACE("road " + std::to_string(static_cast<int>(road)));
    EXPECT_TRUE(startIn(road, standIn));
    EXPECT_TRUE(std::filesystem::remove(report));
    const MessageCapture messages;
    EXPECT_FALSE(startIn(road, broken));
    EXPECT_FALSE(std::filesystem::remove(report));
    refusals.insert(refusals.end(), messages.texts.begin(), messages.texts.end());
  }
  return refusals;
}

// What a vector of arguments must do on its road.
enum class Outcome { Arrive, BeRefused, ArriveOrBeRefused };

// Sends 300 random vectors of `pieces` (see randomArguments) to `program`, through the `roads` in turn, and
// checks each report against the outcome that `expected` gives for the vector. Returns how many arrived.
inline int sendRandomVectors(const TempDir& dir, const std::string& program, std::span<const Road> roads,
                             std::span<const std::string> pieces,
                             const std::function<Outcome(const std::vector<std::string>&)>& expected) {
  std::mt19937 random(20261230);
  const MessageCapture refusals;
  int arrived = 0;
  for (int round = 0; round < 300; ++round) {
    const std::vector<std::string> arguments = randomArguments(random, pieces, 4);
    const std::string report = reportThrough(roads[round % roads.size()], dir, program, arguments);
    const Outcome outcome = expected(arguments);
    if (outcome == Outcome::BeRefused) {
      EXPECT_EQ(report, "<refused>") << testing::PrintToString(arguments);
    } else if (outcome == Outcome::Arrive || report != "<refused>") {
      EXPECT_EQ(report, bracketed(arguments)) << testing::PrintToString(arguments);
    }
    arrived += report != "<refused>";
  }
  return arrived;
}
