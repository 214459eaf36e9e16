/*
 * Closes a stream, descriptor or handle with errno and the system's last error saved around the
 * call.
 */
#include "system/scoped_handles.h"

#include <unistd.h>

#include <cerrno>

#include "core/os.h"
#include "core/scoped.h"
#include "system/checked_io.h"

namespace {

template <typename Action>
void keepingErrors(Action action) {
  const ScopedValue<int> keepErrno(errno);
  const uint32_t lastError = os_last_error();
  action();
  os_set_last_error(lastError);
}

}  // namespace

void CloseStream::operator()(FILE* stream) const {
  keepingErrors([=] { gen_fclose(stream); });
}

void ScopedDescriptor::reset(int descriptor) {
  // The new value is in place before the old descriptor is closed; a negative old one leaves
  // nothing to close.
  const int old = std::exchange(_descriptor, descriptor);
  if (old >= 0) keepingErrors([=] { close(old); });
}

void CloseSystemHandle::operator()(void* handle) const {
  keepingErrors([=] { os_close_handle(handle); });
}
