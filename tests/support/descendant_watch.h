// Tells when every process that this one starts while the watch lives, and all that those start, has
// ended: each inherits a pipe's end, and the pipe breaks once the last of them has gone. A process that runs
// another in its place, or a command that an interpreter runs after the script, is waited for as well.
#pragma once

#include <windows.h>

#include "core/scoped.h"
#include "support/patience.h"
#include "system/streams/scoped_handles.h"

class DescendantWatch : Pinned {
 public:
  DescendantWatch() {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    CreatePipe(&reader, &writer, &inherited, 0);
    SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
    _reader.reset(reader);
    _writer.reset(writer);
  }

  // Call it once all are started. False when one of them is still there after the patience has run out.
  bool allEnded() {
    _writer.reset();
    return eventually([&] {
      DWORD waiting = 0;
      return !PeekNamedPipe(_reader.get(), nullptr, 0, nullptr, &waiting, nullptr) &&
             GetLastError() == ERROR_BROKEN_PIPE;
    });
  }

 private:
  ScopedHandle _reader;
  ScopedHandle _writer;
};
