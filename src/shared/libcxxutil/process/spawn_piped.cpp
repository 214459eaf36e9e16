#include "libcxxutil/process/spawn_piped.h"

#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>

#include "core/os.h"

#include "libcxxutil/process/argument_vector.h"
#include "libcxxutil/process/spawn.h"
#include "system/platform/argument_quoting.h"
#include "text/inspect.h"

namespace {

// A pipe for one of the child's streams. It stays empty when the caller has no place for its end.
class ChildPipe {
 public:
  enum class Direction { ToChild, FromChild };

  ChildPipe(std::unique_ptr<UTPipeStream>* result, Direction direction) : _result(result) {
    ScopedHandle writeEnd;
    ScopedHandle readEnd;
    if (!result || !ut_create_pipe_pair(&writeEnd, &readEnd)) return;
    const bool toChild = direction == Direction::ToChild;
    _childEnd = inheritableCopy(toChild ? readEnd.get() : writeEnd.get());
    _ownEnd = std::move(toChild ? writeEnd : readEnd);
  }

  bool failed() const { return _result && !_childEnd; }
  void* childEnd() const { return _childEnd.get(); }

  void handOver() {
    if (_result) *_result = std::make_unique<UTPipeStream>(_ownEnd.release(), false);
  }

 private:
  std::unique_ptr<UTPipeStream>* _result;
  ScopedHandle _ownEnd;
  ScopedHandle _childEnd;
};

// Empty when there is nothing to add, and nothing, after the error, when the child could not be given a
// variable whole (see variableArrivesWhole). The inherited variables are taken in the system's characters, so
// that each reaches the child as it is. The string's own NUL closes the block.
std::optional<std::wstring> environmentBlock(const StringList* names, const StringList* values) {
  std::wstring block;
  if (!names || !values || names->empty() || names->count() != values->count()) return block;
  auto value = values->begin();
  for (const UTString& name : *names) {
    const UTString& text = *value++;
    if (!variableArrivesWhole(name.view(), text.view())) return std::nullopt;
    block.append(os_ansi_to_wide(name.view())).append(L"=").append(os_ansi_to_wide(text.view()));
    block.push_back(L'\0');
  }
  const std::unique_ptr<wchar_t, decltype(&FreeEnvironmentStringsW)> inherited(GetEnvironmentStringsW(),
                                                                               FreeEnvironmentStringsW);
  for (const wchar_t* entry = inherited.get(); entry && *entry; entry += std::wcslen(entry) + 1) {
    block.append(entry).push_back(L'\0');
  }
  return block;
}

}  // namespace

bool ut_spawn_process(const char* const* argv, int count, ProcessHandle* pid, const SpawnOptions& options) {
  return ut_spawn_process_argv(ArgvPtr(ut_copy_argv(argv, count)).get(), pid, options);
}

bool ut_spawn_process_argv(const char* const* argv, ProcessHandle* pid, const SpawnOptions& options) {
  if (!argv || isNullOrEmpty(argv[0])) return false;
  ChildPipe input(options.stdinPipe, ChildPipe::Direction::ToChild);
  ChildPipe output(options.stdoutPipe, ChildPipe::Direction::FromChild);
  ChildPipe error(options.mergeStderr ? nullptr : options.stderrPipe, ChildPipe::Direction::FromChild);
  if (input.failed() || output.failed() || error.failed()) return false;

  const char* program = options.skipFirstChar ? argv[0] + 1 : argv[0];
  const StandardHandles handles{input.childEnd(), output.childEnd(),
                                options.mergeStderr ? output.childEnd() : error.childEnd()};
  const std::optional<std::wstring> environment = environmentBlock(options.envNames, options.envValues);
  if (!environment || !spawnArguments(program, argv, options.dir, pid, handles, DETACHED_PROCESS,
                                      environment->empty() ? nullptr : &*environment)) {
    return false;
  }

  if (options.stderrPipe) options.stderrPipe->reset();
  for (ChildPipe* pipe : {&input, &output, &error}) pipe->handOver();
  return true;
}

bool ut_spawn_split_command(const char* commandLine, ProcessHandle* pid, const SpawnOptions& options) {
  const ArgvPtr argv(
      ut_split_command_line(commandLine, nullptr, /*dashFirst=*/false, /*decodeEscapes=*/false));
  return ut_spawn_process_argv(argv.get(), pid, options);
}
