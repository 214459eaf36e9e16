#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "core/scoped.h"
#include "libcxxutil/process/pipe_stream.h"

struct _OVERLAPPED;

// One overlapped read or write at a time on a pipe. A failure marks the pipe as failed. The pipe and the
// bytes must outlive the transfer, which is cancelled when the object goes.
class PipeTransfer : Pinned {
 public:
  explicit PipeTransfer(UTPipeStream& pipe);
  ~PipeTransfer();

  void startRead(std::span<char> area);
  void startWrite(std::string_view bytes);

  bool isPending() const { return _pending; }

  // Whether a transfer is under way or another one can start.
  bool isOpen() const { return _pending || _pipe.isOk(); }

  // Is signalled when the pending transfer has ended.
  void* event() const { return _event.get(); }

  // Return the number of bytes moved by a transfer that has now ended, else 0. poll does not wait.
  size_t poll() { return takeResult(false); }
  size_t cancel();

 private:
  _OVERLAPPED* prepare();
  void noteStart(bool finishedAtOnce);
  size_t takeResult(bool wait);

  UTPipeStream& _pipe;
  ScopedHandle _event;
  std::unique_ptr<_OVERLAPPED> _overlapped;
  bool _pending = false;
};
