// Setting up and starting a UTCommand, and its results.
#include "libcxxutil/process/ut_command.h"

#include <optional>
#include <string>
#include <utility>

#include "core/assertions.h"
#include "core/messages.h"
#include "libcxxutil/process/child_wait.h"
#include "libcxxutil/process/command_line.h"
#include "libcxxutil/process/spawn_piped.h"
#include "system/files/program_location.h"
#include "system/platform/environment.h"
#include "text/concat.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/path_components.h"

namespace {

constexpr char kLibraryPath[] = "LD_LIBRARY_PATH";

// Our own library path with the directory of `program` behind it; null when that is not known.
GenPtr<char> libraryPathFor(const char* program) {
  const GenPtr<char> path(gen_path_is_absolute(program)
                              ? gen_strdup(program)
                              : gen_find_program(program, /*searchProgdir=*/false, /*canonical=*/true));
  const GenPtr<char> dir(gen_path_dirname(path.get()));
  if (!dir) return nullptr;
  const std::optional<std::string> old = nameInVariable(kLibraryPath);
  return GenPtr<char>(gen_strjoin_char(old ? old->c_str() : nullptr, ':', dir.get()));
}

const char* capturedBytes(const MarshalBuffer& buffer, int* length) {
  if (length) *length = buffer.size();
  return buffer.size() > 0 ? buffer.data() : "";
}

char* copyCaptured(const MarshalBuffer& buffer, int* length) {
  const char* bytes = capturedBytes(buffer, length);
  return buffer.size() > 0 ? newText(std::string_view(bytes, buffer.size())) : nullptr;
}

}  // namespace

UTCommand::UTCommand(const char* commandLine) { setCommandLine(commandLine); }

UTCommand::UTCommand(const char* const* argv, int argc) {
  GEN_ASSERT_AS(argv, "argv != NULL");
  setArgv(argv, argc);
}

UTCommand::~UTCommand() {
  if (_killOnDestroy) kill();
  if (_waitOnDestroy) wait(-1);
  closeChild();
}

void UTCommand::setCommandLine(const char* text) {
  _argv.reset(text ? ut_split_command_line(text, nullptr, /*dashFirst=*/false, /*decodeEscapes=*/false)
                   : nullptr);
}

void UTCommand::setArgv(const char* const* argv, int count) {
  _argv.reset(argv ? ut_copy_argv(argv, count) : nullptr);
}

void UTCommand::appendArg(const char* text) { insertArg(text, countArguments(_argv.get())); }

void UTCommand::insertArg(const char* text, int index) {
  int count = countArguments(_argv.get());
  char** argv = _argv.release();
  ut_argv_insert(&argv, &count, index, text);
  _argv.reset(argv);
}

void UTCommand::replaceArg(const char* text, int index) {
  if (text && index >= 0 && index < countArguments(_argv.get())) gen_strassign(_argv.get() + index, text);
}

const char* const* UTCommand::getArgv(int* count) const {
  if (count) *count = _argv ? countArguments(_argv.get()) : -1;
  return _argv.get();
}

void UTCommand::addEnv(const char* name, const char* value) {
  _envNames.append(name);
  _envValues.append(value);
}

void UTCommand::setCollectStdout(bool on) {
  _collect_stdout = on;
  if (!on) _stdoutBuffer = MarshalBuffer();
}

void UTCommand::setCollectStderr(bool on) {
  _collect_stderr = on;
  if (on) {
    _mergeStderr = false;
  } else {
    _stderrBuffer = MarshalBuffer();
  }
}

void UTCommand::setMergeStderr(bool on) {
  _mergeStderr = on;
  if (on) setCollectStderr(false);
}

bool UTCommand::execute() {
  if (_is_executing || isNullOrEmpty(getProgram())) return false;
  _stdoutReader.attach(nullptr);
  _stderrReader.attach(nullptr);
  for (auto* pipe : {&_stdinPipe, &_stdout_handle, &_stderr_handle}) pipe->reset();
  _exitCode.reset();

  _is_executing = _capturing = spawn();
  _childEnded = false;
  _stdoutReader.attach(_stdout_handle.get());
  _stderrReader.attach(_stderr_handle.get());
  return _is_executing;
}

bool UTCommand::spawn() {
  StringList names = _envNames;
  StringList values = _envValues;
  const char* program = _skipFirstChar ? getProgram() + 1 : getProgram();
  if (const GenPtr<char> path = _addProgramDirToLibraryPath ? libraryPathFor(program) : nullptr) {
    names.append(kLibraryPath);
    values.append(path.get());
  }

  const bool wasQuoted = ut_set_quote_ampersand(!_keepAmpersandUnquoted);
  const ScopeExit restore([wasQuoted] { ut_set_quote_ampersand(wasQuoted); });
  return ut_spawn_process_argv(_argv.get(), &_child_pid,
                               {.dir = _dir.charsOrNull(),
                                .stdinPipe = _wantStdinPipe ? &_stdinPipe : nullptr,
                                .stdoutPipe = _collect_stdout ? &_stdout_handle : nullptr,
                                .stderrPipe = _collect_stderr ? &_stderr_handle : nullptr,
                                .mergeStderr = _mergeStderr,
                                .skipFirstChar = _skipFirstChar,
                                .envNames = &names,
                                .envValues = &values});
}

void UTCommand::closeChild() {
  const ScopedHandle child(toSystemHandle(std::exchange(_child_pid, kNoProcess)));
  _is_executing = false;
}

int UTCommand::getPid(bool asProcessId) const {
  return asProcessId && _child_pid != kNoProcess ? ut_get_process_id(_child_pid) : _child_pid;
}

bool UTCommand::kill() { return ut_terminate_process(_child_pid); }

int UTCommand::getExitStatus() const {
  GEN_ASSERT(!_is_executing);
  GEN_ASSERT(_child_pid == -1);
  if (!_exitCode) gen_warning("Unable to get exit status of program");
  return _exitCode.value_or(-1);
}

const char* UTCommand::getStdout(int* length) const {
  GEN_ASSERT(_collect_stdout);
  return capturedBytes(_stdoutBuffer, length);
}

const char* UTCommand::getStderr(int* length) const {
  GEN_ASSERT(_collect_stderr);
  return capturedBytes(_stderrBuffer, length);
}

char* UTCommand::copyStdout(int* length) const { return copyCaptured(_stdoutBuffer, length); }

char* UTCommand::copyStderr(int* length) const { return copyCaptured(_stderrBuffer, length); }

void UTCommand::discardConsumed() {
  _stdoutBuffer.consume();
  _stderrBuffer.consume();
}
