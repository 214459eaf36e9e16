#include "system/files/file_size.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "system/files/viewpath.h"
#include "system/streams/plain_file.h"
#include "system/streams/scoped_handles.h"

int64_t gen_vfile_size(const char* path) {
  gen_stat_record record;
  return V_stat(path, &record) == 0 ? record.size64 : -1;
}

int gen_truncate(const char* path, int64_t size) {
  const ScopedDescriptor file(gen_open(path, O_RDWR | kOpenBinary));
  return file ? gen_ftruncate(file.get(), size) : -1;
}

int gen_ftruncate(int descriptor, int64_t size) {
  if (size < 0) return failWithErrno(EINVAL);
  return _chsize_s(descriptor, size) == 0 ? 0 : -1;
}
