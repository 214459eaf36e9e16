#include "libcxxutil/process/spawn_to_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "core/scoped.h"
#include "libcxxutil/process/child_wait.h"
#include "libcxxutil/process/spawn.h"
#include "system/files/viewpath.h"
#include "system/platform/run_program.h"

namespace {

constexpr unsigned kInputPipeBytes = 8192;

ScopedHandle inheritableCopyOf(int descriptor) {
  return descriptor < 0 ? ScopedHandle()
                        : inheritableCopy(reinterpret_cast<void*>(_get_osfhandle(descriptor)));
}

// Returns the end for the child.
ScopedHandle openInputPipe(ScopedDescriptor* writeEnd) {
  int ends[2];
  if (_pipe(ends, kInputPipeBytes, _O_BINARY | _O_NOINHERIT) != 0) return {};
  const ScopedDescriptor readEnd(ends[0]);
  writeEnd->reset(ends[1]);
  return inheritableCopyOf(readEnd.get());
}

ScopedHandle openForAppending(const char* fileName) {
  const ScopedHandle file(CreateFileA(fileName, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  SetFilePointerEx(file.get(), {}, nullptr, FILE_END);
  return inheritableCopy(file.get());
}

}  // namespace

bool ut_spawn_to_file(const char* commandLine, ProcessHandle* pid, std::unique_ptr<UTPipeStream>* pipe,
                      bool toStdout, bool toStderr, FILE* file, bool unbuffered, const char* dir) {
  if (!file || !commandLine) return false;
  const std::optional<Invocation> invocation =
      dir ? locatedCommand(commandLine, dir) : locatedCommandLine(commandLine);
  if (!invocation) return false;

  std::fflush(file);  // what we have written belongs before the child's text
  if (unbuffered) std::setvbuf(file, nullptr, _IONBF, 0);
  ScopedDescriptor writeEnd;
  const ScopedHandle input = pipe ? openInputPipe(&writeEnd) : ScopedHandle();
  const ScopedHandle output = toStdout || toStderr ? inheritableCopyOf(_fileno(file)) : ScopedHandle();
  if (pipe && !input) return false;

  const ScopeExit restore([wasHidden = ut_set_hide_console(true)] { ut_set_hide_console(wasHidden); });
  const StandardHandles handles{input.get(), toStdout ? output.get() : nullptr,
                                toStderr ? output.get() : nullptr};
  if (!spawnInvocation(*invocation, pid, handles, DETACHED_PROCESS)) return false;
  if (pipe) *pipe = std::make_unique<UTPipeStream>(writeEnd.release(), false);
  return true;
}

bool ut_run_to_file(const char* commandLine, ProcessHandle* pid, std::unique_ptr<UTPipeStream>* pipe,
                    bool toStdout, bool toStderr, const char* fileName, bool unbuffered, const char* dir) {
  const ScopedStream file(fileName ? V_fopen(fileName, "at+") : nullptr);
  // Appending is the doing of our C run time; the child just writes where the handle stands.
  if (file) std::fseek(file.get(), 0, SEEK_END);
  return ut_spawn_to_file(commandLine, pid, pipe, toStdout, toStderr, fileName ? file.get() : stdout,
                          unbuffered, dir);
}

int ut_run_with_output_file(const char* commandLine, const char* fileName) {
  const ScopedHandle output =
      fileName ? openForAppending(fileName) : inheritableCopy(GetStdHandle(STD_OUTPUT_HANDLE));
  if (fileName && !output) return -1;
  const ScopedHandle error = inheritableCopy(GetStdHandle(STD_ERROR_HANDLE));

  ProcessHandle child = kNoProcess;
  const StandardHandles handles{nullptr, output.get(), error.get()};
  if (!ut_spawn_command_line(commandLine, &child, handles, hasConsole() ? 0 : DETACHED_PROCESS)) return -1;
  const ScopedHandle owner(toSystemHandle(child));
  int exitCode = -1;
  return ut_wait_for_spawned(&exitCode, /*waitAll=*/true, -1, &child, 1) == child ? exitCode : -1;
}
