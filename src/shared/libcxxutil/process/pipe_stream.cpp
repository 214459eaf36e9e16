#include "libcxxutil/process/pipe_stream.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "core/format.h"
#include "core/os.h"
#include "system/platform/process.h"

namespace {

constexpr DWORD kPipeBufferBytes = 4096;

uint32_t pipeCounter = 0;

}  // namespace

UTPipeStream::UTPipeStream(int fd, bool keepOpen)
    : _fd(fd), _keepOpen(keepOpen), _handle(fd < 0 ? nullptr : reinterpret_cast<void*>(_get_osfhandle(fd))) {}

UTPipeStream::UTPipeStream(void* handle, bool keepOpen)
    : _fd(_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_NOINHERIT)),
      _keepOpen(keepOpen),
      _handle(handle) {
  if (_fd >= 0) _setmode(_fd, _O_BINARY);
}

UTPipeStream::~UTPipeStream() {
  if (_keepOpen) return;
  if (_fd >= 0) {
    _close(_fd);
  } else if (_handle) {
    CloseHandle(_handle);
  }
}

bool UTPipeStream::hasInput() const {
  DWORD waiting = 0;
  return !PeekNamedPipe(_handle, nullptr, 0, nullptr, &waiting, nullptr) || waiting > 0;
}

bool UTPipeStream::read(int* count, char* buffer, int size) {
  *count = 0;
  if (!_ok || size < 1) return false;
  DWORD received = 0;
  _ok = ReadFile(_handle, buffer, size - 1, &received, nullptr);
  if (_ok) *count = static_cast<int>(received);
  buffer[*count] = '\0';
  return _ok;
}

bool UTPipeStream::write(int* count, const void* data, int length) {
  *count = 0;
  if (!_ok || length < 0) return false;
  DWORD sent = 0;
  _ok = WriteFile(_handle, data, length, &sent, nullptr);
  *count = static_cast<int>(sent);
  return _ok;
}

bool ut_create_pipe_pair(ScopedHandle* serverEnd, ScopedHandle* clientEnd) {
  serverEnd->reset();
  clientEnd->reset();
  char name[64];
  gen_snprintf(name, sizeof name, R"(\\.\pipe\QELproc_%d_%d_%d)", gen_getpid(), pipeCounter++,
               os_tick_count());

  ScopedHandle server(CreateNamedPipeA(name, PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, kPipeBufferBytes, kPipeBufferBytes, 0,
                                       nullptr));
  if (!server) return false;
  clientEnd->reset(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr));
  if (!*clientEnd) return false;
  *serverEnd = std::move(server);
  return true;
}

ScopedHandle inheritableCopy(void* handle) {
  const HANDLE self = GetCurrentProcess();
  HANDLE copy = nullptr;
  // The failure value -1 would be taken for this process.
  const bool copied = handle != INVALID_HANDLE_VALUE &&
                      DuplicateHandle(self, handle, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
  return ScopedHandle(copied ? copy : nullptr);
}
