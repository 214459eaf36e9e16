#pragma once

#include "core/scoped.h"
#include "system/streams/scoped_handles.h"

// One end of a pipe, known both as a descriptor and as a handle. It is closed with the object unless
// `keepOpen` is set. After a failed read or write, all later ones fail.
class UTPipeStream : Pinned {
 public:
  UTPipeStream(int fd, bool keepOpen);
  UTPipeStream(void* handle, bool keepOpen);
  ~UTPipeStream();

  // Whether a read would return at once, with bytes or with a failure.
  bool hasInput() const;

  // Waits for at most size - 1 bytes and puts a NUL behind them.
  bool read(int* count, char* buffer, int size);
  bool write(int* count, const void* data, int length);

  bool isOk() const { return _ok; }
  void markFailed() { _ok = false; }
  void setKeepOpen(bool keepOpen) { _keepOpen = keepOpen; }
  int getFd() const { return _fd; }  // -1 when there is none
  void* getHandle() const { return _handle; }

 private:
  int _fd;
  bool _keepOpen;
  bool _ok = true;
  void* _handle;
};

// A new pipe for overlapped transfers: the server end writes and the client end reads. Children inherit
// neither. On failure both are empty.
bool ut_create_pipe_pair(ScopedHandle* serverEnd, ScopedHandle* clientEnd);

// A duplicate that a child inherits; empty on failure.
ScopedHandle inheritableCopy(void* handle);
