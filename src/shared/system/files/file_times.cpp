#include "system/files/file_times.h"

#include <fcntl.h>
#include <sys/utime.h>

#include <cerrno>

#include "core/keep_errors.h"
#include "system/files/file_mode.h"
#include "system/files/file_stat.h"
#include "system/files/viewpath.h"
#include "system/streams/scoped_handles.h"

int gen_is_newer(const char* a, const char* b) {
  gen_stat_record other;
  return gen_modified_after(a, gen_stat(b, &other) == 0 ? other.mtime : INT64_MIN);
}

int gen_modified_after(const char* path, int64_t time) {
  gen_stat_record record;
  if (gen_stat(path, &record) != 0) return -1;
  return time < record.mtime ? 1 : 0;
}

int gen_set_file_times(const char* path, int64_t accessed, int64_t modified, bool now) {
  __utimbuf64 times{.actime = accessed, .modtime = modified};
  return path ? _utime64(path, now ? nullptr : &times) : -1;
}

int gen_copy_times(const char* from, const char* to) {
  const KeepErrors keep;
  gen_stat_record record;
  return gen_stat(from, &record) == 0 ? gen_set_file_times(to, record.atime, record.mtime, /*now=*/false)
                                      : -1;
}

int gen_touch(const char* path) {
  // Asking to read and write has a file below copied up in either mode, rather than hidden.
  if (ScopedDescriptor(V_open(path, O_RDWR | O_CREAT | O_EXCL, kEveryoneReadsAndWrites))) return 0;
  if (errno != EEXIST) return -1;

  errno = 0;
  if (gen_set_file_times(path, 0, 0, /*now=*/true) == 0) return 0;
  if (errno != EACCES) return -1;

  const int mode = gen_chmod_add_rw(path, 0);
  const int result = gen_set_file_times(path, 0, 0, /*now=*/true);
  restoreMode(path, mode);
  return result;
}
