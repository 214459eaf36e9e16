/*
 * Closes what the owners hold while a KeepErrors, made before the closing call, lives to the end
 * of the function.
 */
#include "system/streams/scoped_handles.h"

#include <unistd.h>

#include "core/keep_errors.h"
#include "core/os.h"
#include "system/streams/checked_io.h"

void CloseStream::operator()(FILE* stream) const {
  const KeepErrors keep;
  gen_fclose(stream);
}

void ScopedDescriptor::reset(int descriptor) {
  // In a move onto itself the member is already -1 here, so the descriptor is put back, not
  // closed.
  const int old = std::exchange(_descriptor, descriptor);
  if (old < 0) return;
  const KeepErrors keep;
  close(old);
}

void CloseSystemHandle::operator()(void* handle) const {
  const KeepErrors keep;
  os_close_handle(handle);
}
