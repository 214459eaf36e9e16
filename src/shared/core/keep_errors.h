#pragma once

#include <cerrno>
#include <cstdint>

#include "core/os.h"
#include "core/scoped.h"

// Puts errno and the system's last error back, for work that must not disturb what a caller is about to
// report.
class KeepErrors : Pinned {
 public:
  ~KeepErrors() {
    errno = _libraryError;
    os_set_last_error(_systemError);
  }

 private:
  uint32_t _systemError = os_last_error();
  int _libraryError = errno;
};
