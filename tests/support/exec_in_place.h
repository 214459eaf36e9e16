// Runs a program in place of another through gen_execvp_quoted, with the test program exec_runner.
#pragma once

#include <gmock/gmock.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/descendant_watch.h"
#include "support/owned_text.h"
#include "support/temp_dir.h"
#include "system/platform/run_program.h"

// Has exec_runner run `program` in its place, named so or `argv0`, with these arguments, and waits until all
// that it started has ended. The runner works in the current folder, and in this program's code page when
// that is UTF-8, which a child does not take from its parent. Returns its exit code: 0 once the program has
// started, 100 when it has not, 101 when it was not found.
inline int execInPlace(const TempDir& dir, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string* argv0 = nullptr) {
  std::string text = program + '\0' + (argv0 ? *argv0 : program) + '\0';
  for (const std::string& argument : arguments) text += argument + '\0';
  const std::string list = dir.write("runner.txt", text);
  const char* name = GetACP() == CP_UTF8 ? "exec_runner_utf8.exe" : "exec_runner.exe";
  const std::string runner =
      take(gen_quote_arg(builtFile(name).c_str())) + ' ' + take(gen_quote_arg(list.c_str()));
  DescendantWatch started;
  const int exitCode = gen_spawn(runner.c_str(), "q");
  EXPECT_TRUE(started.allEnded());
  return exitCode;
}

// What the runner of the last execInPlace in `dir` reported, such as why the program did not start.
inline std::string execInPlaceReport(const TempDir& dir) {
  return dir.exists("runner.txt.err") ? dir.read("runner.txt.err") : "";
}
