#include "libcxxutil/process/pipe_transfer.h"

#include <windows.h>

PipeTransfer::PipeTransfer(UTPipeStream& pipe)
    : _pipe(pipe),
      _event(CreateEventA(nullptr, TRUE, TRUE, nullptr)),
      _overlapped(std::make_unique<OVERLAPPED>()) {
  if (!_event) _pipe.markFailed();
}

PipeTransfer::~PipeTransfer() { cancel(); }

OVERLAPPED* PipeTransfer::prepare() {
  *_overlapped = {};
  _overlapped->hEvent = _event.get();
  return _overlapped.get();
}

void PipeTransfer::startRead(std::span<char> area) {
  noteStart(ReadFile(_pipe.getHandle(), area.data(), static_cast<DWORD>(area.size()), nullptr, prepare()));
}

void PipeTransfer::startWrite(std::string_view bytes) {
  noteStart(WriteFile(_pipe.getHandle(), bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, prepare()));
}

// A transfer that finishes at once signals its event too, so its result is taken like any other.
void PipeTransfer::noteStart(bool finishedAtOnce) {
  _pending = finishedAtOnce || GetLastError() == ERROR_IO_PENDING;
  if (!_pending) _pipe.markFailed();
}

size_t PipeTransfer::cancel() {
  if (_pending) CancelIoEx(_pipe.getHandle(), _overlapped.get());
  return takeResult(true);
}

size_t PipeTransfer::takeResult(bool wait) {
  if (!_pending) return 0;
  DWORD moved = 0;
  if (!GetOverlappedResult(_pipe.getHandle(), _overlapped.get(), &moved, wait)) {
    const DWORD error = GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return 0;
    if (error != ERROR_OPERATION_ABORTED) _pipe.markFailed();
  }
  _pending = false;
  return moved;
}
