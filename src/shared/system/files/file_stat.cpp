#include "system/files/file_stat.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/keep_errors.h"
#include "system/files/viewpath.h"
#include "system/streams/checked_io.h"
#include "system/streams/scoped_handles.h"

namespace {

// -1 when the file cannot be opened.
int64_t measure(const char* path) {
  const KeepErrors keep;
  const ScopedStream stream(V_fopen(path, "rb"));
  return stream && gen_fseek(stream.get(), 0, SEEK_END) == 0 ? gen_ftell(stream.get()) : -1;
}

int refuseHugeFile(int result, const gen_stat_record* record) {
  if (result != 0 || record->size64 <= UINT32_MAX) return result;
  return failWithErrno(ERANGE);
}

}  // namespace

void gen_stat_convert(gen_stat_record* record, const struct _stat64* system) {
  *record = {
      .dev = system->st_dev,
      .mode = system->st_mode,
      .nlink = system->st_nlink,
      .uid = system->st_uid,
      .gid = system->st_gid,
      .rdev = system->st_rdev,
      .size = static_cast<uint32_t>(system->st_size),
      .atime = system->st_atime,
      .mtime = system->st_mtime,
      .ctime = system->st_ctime,
      .ino = system->st_ino,
      .size64 = system->st_size,
  };
}

int gen_stat(const char* path, gen_stat_record* record) {
  if (!record) return -1;
  *record = {};
  struct _stat64 system {};
  if (!path || _stat64(path, &system) != 0) return -1;

  if (S_ISREG(system.st_mode)) {
    if (const int64_t size = measure(path); size >= 0) system.st_size = size;
  }
  gen_stat_convert(record, &system);
  return 0;
}

int gen_fstat(int descriptor, gen_stat_record* record) {
  if (!record) return -1;
  *record = {};
  struct _stat64 system {};
  if (descriptor < 0 || _fstat64(descriptor, &system) != 0) return -1;
  gen_stat_convert(record, &system);
  return 0;
}

int V_plain_stat(const char* path, gen_stat_record* record) {
  return refuseHugeFile(gen_stat(path, record), record);
}

int V_plain_fstat(int descriptor, gen_stat_record* record) {
  return refuseHugeFile(gen_fstat(descriptor, record), record);
}

int64_t gen_file_size(const char* path) {
  gen_stat_record record;
  return gen_stat(path, &record) == 0 ? record.size64 : -1;
}
