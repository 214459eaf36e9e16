// Runs one child process and talks to it.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "core/scoped.h"
#include "libcxxutil/containers/marshal_buffer.h"
#include "libcxxutil/containers/string_list.h"
#include "libcxxutil/process/argument_vector.h"
#include "libcxxutil/process/output_reader.h"
#include "libcxxutil/process/pipe_stream.h"
#include "libcxxutil/process/process_handle.h"

// Set it up, execute it, then pump or wait until it has finished: the child has ended and its captured
// outputs are closed. Both outputs are read in every wait, so neither can fill up and block the child.
// A negative time has no limit, and a `char*` result is a new text that belongs to the caller.
class UTCommand : Pinned {
 public:
  // The line is split by ut_split_command_line, without decoding escapes.
  explicit UTCommand(const char* commandLine = nullptr);
  UTCommand(const char* const* argv, int argc);  // -1 counts up to the null entry
  virtual ~UTCommand();

  void setCommandLine(const char* text);
  void setArgv(const char* const* argv, int count);

  // A null text or an index out of range changes nothing.
  void appendArg(const char* text);
  void insertArg(const char* text, int index);
  void replaceArg(const char* text, int index);

  // Null, with a count of -1, while there is no vector.
  const char* const* getArgv(int* count) const;
  const char* getProgram() const { return _argv ? *_argv : nullptr; }

  // Both are checked when the child starts, as ut_spawn_process checks them.
  void setDirectory(const char* dir) { _dir = dir; }
  void addEnv(const char* name, const char* value);

  // Only killOnDestroy is set at first.
  void setKillOnDestroy(bool on) { _killOnDestroy = on; }
  void setWaitOnDestroy(bool on) { _waitOnDestroy = on; }
  void setSkipFirstChar(bool on) { _skipFirstChar = on; }
  void setWantStdinPipe(bool on) { _wantStdinPipe = on; }
  void setAddProgramDirToLibraryPath(bool on) { _addProgramDirToLibraryPath = on; }
  void setKeepAmpersandUnquoted(bool on) { _keepAmpersandUnquoted = on; }

  // Switching a capture off drops its text. Capturing the errors and merging them exclude each other.
  void setCollectStdout(bool on);
  void setCollectStderr(bool on);
  void setMergeStderr(bool on);

  // False when the child cannot be started, or the last one has not finished. The child is started as
  // ut_spawnv starts it, a script by the same path and under the same rule for its length, and not at all
  // when it could not receive an argument whole, which is reported.
  bool execute();
  bool isExecuting() const { return _is_executing; }

  // The child's handle, which stays this object's, or its process id; -1 once it has finished.
  int getPid(bool asProcessId = false) const;

  // Waits up to `ms` for output or for the child's end, and takes in what has come.
  void pump(int ms);

  // False, without a wait, when the command has finished.
  bool pumpIfRunning(int ms);

  // True when the command has finished within this call.
  bool wait(int ms);

  // Ends the outstanding reads and keeps what they have brought.
  void finishReads();

  // Leaves the output pipes to the caller from now on, except while writeInput has to wait.
  void stopCapture() { setCapturing(false); }

  // The exit code will be 0. False when no child runs.
  bool kill();

  // Only for a command that is not executing. Without an exit code these two warn and return -1.
  int getExitStatus() const;
  int getRawStatus() const { return getExitStatus(); }
  int getSignal() const { return 0; }

  // Sends each LF as CR LF, and captures output while the child is not reading. True when all was sent.
  bool writeInput(const void* data, int length);
  bool writeInputString(const char* text);

  // The captured bytes, with CR LF turned into LF and without a NUL. The capture must be on.
  const char* getStdout(int* length) const;
  const char* getStderr(int* length) const;

  // Null when nothing has been captured. `length` may be null.
  char* copyStdout(int* length = nullptr) const;
  char* copyStderr(int* length = nullptr) const;

  // The next line without its end, or null when none is complete within `ms`.
  char* readStdoutLine(int ms) { return readLine(_stdoutBuffer, ms); }
  char* readStderrLine(int ms) { return readLine(_stderrBuffer, ms); }

  // The next line, or else, after one wait, whatever has come.
  char* readStdoutLineOrRest(int ms) { return readLineOrRest(_stdoutBuffer, ms); }
  char* readStderrLineOrRest(int ms) { return readLineOrRest(_stderrBuffer, ms); }

  // Drops the lines that have been read from the captured bytes.
  void discardConsumed();

  UTPipeStream* getStdinPipe() const { return _stdinPipe.get(); }
  UTPipeStream* getStdoutPipe() const { return _stdout_handle.get(); }
  UTPipeStream* getStderrPipe() const { return _stderr_handle.get(); }

 private:
  bool spawn();
  void closeChild();
  void step(int ms, void* pendingWrite);
  void keepOutput(std::string_view output, std::string_view errors);
  void setCapturing(bool on);
  void pollChild();
  char* readLine(MarshalBuffer& buffer, int ms);
  char* readLineOrRest(MarshalBuffer& buffer, int ms);

  ArgvPtr _argv;
  UTString _dir;
  StringList _envNames;
  StringList _envValues;
  bool _killOnDestroy = true;
  bool _waitOnDestroy = false;
  bool _skipFirstChar = false;
  bool _wantStdinPipe = false;
  bool _addProgramDirToLibraryPath = false;
  bool _keepAmpersandUnquoted = false;
  bool _mergeStderr = false;
  bool _collect_stdout = false;
  bool _collect_stderr = false;

  ProcessHandle _child_pid = kNoProcess;
  bool _is_executing = false;
  bool _childEnded = false;
  bool _capturing = false;
  std::optional<int> _exitCode;

  MarshalBuffer _stdoutBuffer;
  MarshalBuffer _stderrBuffer;
  std::unique_ptr<UTPipeStream> _stdinPipe;
  std::unique_ptr<UTPipeStream> _stdout_handle;
  std::unique_ptr<UTPipeStream> _stderr_handle;

  // Behind the pipes, so that their reads end before those are closed.
  OutputReader _stdoutReader;
  OutputReader _stderrReader;
};
