// How a UTCommand waits for its child, and reads and writes meanwhile.
#include <windows.h>

#include <algorithm>

#include "libcxxutil/events/ut_time.h"
#include "libcxxutil/process/child_wait.h"
#include "libcxxutil/process/ut_command.h"
#include "text/inspect.h"

namespace {

constexpr int kSliceMs = 1000;

class Deadline {
 public:
  explicit Deadline(int ms) : _ms(ms) {}

  // How long the next wait may take; 0 once the time is up.
  int slice() const {
    return _ms < 0 ? kSliceMs : std::clamp(_ms - ticksBetween(_start, ut_get_tick_count()), 0, kSliceMs);
  }

 private:
  int _ms;
  int32_t _start = ut_get_tick_count();
};

// Looks only at the bytes that are new, so that a long line is not searched again after each piece of it.
bool hasGainedLineEnd(const MarshalBuffer& buffer, int32_t oldSize) {
  const int32_t firstNew = std::max(oldSize - 1, 0);  // a line feed replaces the carriage return before it
  return std::any_of(buffer.data() + firstNew, buffer.data() + buffer.size(), MarshalBuffer::endsLine);
}

}  // namespace

void UTCommand::pump(int ms) { step(ms, nullptr); }

bool UTCommand::pumpIfRunning(int ms) {
  const bool running = _is_executing;
  pump(ms);
  return running;
}

// Everything that is ready is served after the wait, so neither output can crowd out the other.
void UTCommand::step(int ms, void* pendingWrite) {
  if (!_is_executing) return;
  HANDLE awaited[] = {_capturing ? _stdoutReader.read() : nullptr,
                      _capturing ? _stderrReader.read() : nullptr,
                      _childEnded ? nullptr : toSystemHandle(_child_pid), pendingWrite};
  const auto count =
      static_cast<DWORD>(std::remove(std::begin(awaited), std::end(awaited), nullptr) - awaited);

  if (count > 0 && WaitForMultipleObjects(count, awaited, FALSE, ms < 0 ? INFINITE : ms) == WAIT_FAILED) {
    stopCapture();
    _childEnded = true;
  }
  keepOutput(_stdoutReader.poll(), _stderrReader.poll());
  if (!_childEnded) pollChild();

  const bool reading = _capturing && (_stdoutReader.isOpen() || _stderrReader.isOpen());
  if (_childEnded && !reading && !pendingWrite) closeChild();
}

void UTCommand::pollChild() {
  int exitCode = 0;
  const ProcessHandle ended = ut_wait_for_spawned(&exitCode, /*waitAll=*/false, 0, &_child_pid, 1);
  _childEnded = ended != 0;
  if (ended == _child_pid) _exitCode = exitCode;
}

void UTCommand::keepOutput(std::string_view output, std::string_view errors) {
  if (_collect_stdout && !output.empty()) {
    _stdoutBuffer.putText(output.data(), static_cast<int>(output.size()));
  }
  if (_collect_stderr && !errors.empty()) {
    _stderrBuffer.putText(errors.data(), static_cast<int>(errors.size()));
  }
}

void UTCommand::finishReads() { keepOutput(_stdoutReader.cancel(), _stderrReader.cancel()); }

void UTCommand::setCapturing(bool on) {
  _capturing = on;
  if (!on) finishReads();
}

bool UTCommand::wait(int ms) {
  if (!_is_executing) return false;
  const Deadline deadline(ms);
  do {
    pump(deadline.slice());
  } while (_is_executing && deadline.slice() > 0);
  pump(0);
  return !_is_executing;
}

bool UTCommand::writeInput(const void* data, int length) {
  if (!_stdinPipe || length < 0) return false;
  MarshalBuffer text(data, length);
  text.expandNewlines(0);

  const ScopeExit restore([this, wasCapturing = _capturing] { setCapturing(wasCapturing); });
  PipeTransfer transfer(*_stdinPipe);
  std::string_view rest(text.data(), text.size());
  while (!rest.empty() && _is_executing && transfer.isOpen()) {
    if (transfer.isPending()) {
      setCapturing(true);  // the child may be waiting for room in an output
      step(kSliceMs, transfer.event());
    } else {
      transfer.startWrite(rest);
    }
    rest.remove_prefix(transfer.poll());
  }
  return transfer.cancel() == rest.size();
}

bool UTCommand::writeInputString(const char* text) {
  return writeInput(text, static_cast<int>(viewOf(text).size()));
}

char* UTCommand::readLine(MarshalBuffer& buffer, int ms) {
  const Deadline deadline(ms);
  char* line = buffer.getLine(false);
  while (!line && _is_executing) {
    const int32_t oldSize = buffer.size();
    pump(deadline.slice());
    if (hasGainedLineEnd(buffer, oldSize)) line = buffer.getLine(false);
    if (deadline.slice() == 0) break;
  }
  return line;
}

char* UTCommand::readLineOrRest(MarshalBuffer& buffer, int ms) {
  if (char* line = buffer.getLine(false)) return line;
  pump(ms);
  pump(0);
  return buffer.getLine(true);
}
