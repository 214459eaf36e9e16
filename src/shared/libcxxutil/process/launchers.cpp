#include "libcxxutil/process/launchers.h"

#include <cstdint>

#include "core/event_log.h"
#include "libcxxutil/process/ut_command.h"
#include "startup/install_dirs.h"
#include "system/files/file_type.h"
#include "system/platform/clock.h"
#include "system/platform/process.h"
#include "text/copy.h"
#include "text/path.h"

namespace {

GenPtr<char> installedDebugger() {
  const char* installDir = gen_getinstalldir(InstallType::Ide);
  return GenPtr<char>(installDir ? gen_path_join(installDir, "../win64-ide/quarv.exe") : nullptr);
}

// A loop and not a sleep, so that the debugger finds this thread in our own code when it attaches.
void awaitDebugger() {
  constexpr uint32_t kSpins = 0x8FFFFFFF;
  gen_sleep_ms(1);
  void (*const volatile idle)() = pelmar_noop;
  for (uint32_t i = 0; i < kSpins; ++i) idle();
}

}  // namespace

bool ut_run_command(const char* commandLine, char** stdoutText, char** stderrText, int* stdoutLength,
                    int* stderrLength, int* exitStatus) {
  UTCommand command(commandLine);
  command.setCollectStdout(stdoutText != nullptr);
  command.setCollectStderr(stderrText != nullptr);
  const bool ran = command.execute() && command.wait(-1);
  if (exitStatus) *exitStatus = ran ? command.getExitStatus() : -1;
  if (stdoutText) *stdoutText = command.copyStdout(stdoutLength);
  if (stderrText) *stderrText = command.copyStderr(stderrLength);
  return ran;
}

bool ut_run_capture(UTString* result, const char* commandLine, bool wantStdout, bool wantStderr,
                    bool* stderrHadText, int* exitStatus) {
  char* output = nullptr;
  char* errors = nullptr;
  const bool ran = ut_run_command(commandLine, wantStdout ? &output : nullptr, wantStderr ? &errors : nullptr,
                                  nullptr, nullptr, exitStatus);
  const GenPtr<char> outputOwner(output);
  const GenPtr<char> errorsOwner(errors);
  if (result) result->assignConcat(errors, output);
  if (stderrHadText) *stderrHadText = errors != nullptr;
  return ran;
}

bool ut_launch_debugger(int pid, const char* path, const char* arguments) {
  const GenPtr<char> program = path ? GenPtr<char>(gen_strdup(path)) : installedDebugger();
  if (!program || gen_executable_exists(program.get()) != 1) return false;

  // The path goes in after the line has been split, so that it stays one argument.
  UTString line;
  line.format("%s %s %d", "debugger", arguments ? arguments : "-sr_private -nosplash -P", pid);
  UTCommand command(line.chars());
  command.replaceArg(program.get(), 0);
  command.setKillOnDestroy(false);
  if (!command.execute()) return false;
  if (pid == gen_getpid()) awaitDebugger();
  return true;
}

bool ut_launch_debugger_on_self(const char* path, const char* arguments) {
  return ut_launch_debugger(gen_getpid(), path, arguments);
}
