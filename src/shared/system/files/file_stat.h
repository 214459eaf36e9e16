// What the system knows about a file, without viewpathing.
#pragma once

#include <cstdint>

struct _stat64;

struct gen_stat_record {
  uint64_t dev = 0;
  uint32_t mode = 0;  // type and permissions
  int32_t nlink = 0;
  int32_t uid = 0;
  int32_t gid = 0;
  uint64_t rdev = 0;
  uint32_t size = 0;  // the low half of size64
  uint32_t reserved[2] = {};
  int64_t atime = 0;
  int64_t mtime = 0;
  int64_t ctime = 0;
  uint64_t ino = 0;
  int64_t size64 = 0;
  int64_t reserved64 = 0;
};

void gen_stat_convert(gen_stat_record* record, const struct _stat64* system);

// Return 0, or -1 and a zeroed record. gen_stat measures the file itself, because the size in its
// directory entry lags behind while another process writes.
int gen_stat(const char* path, gen_stat_record* record);
int gen_fstat(int descriptor, gen_stat_record* record);

// The same, but a file of 4 GiB or more fails with ERANGE.
int V_plain_stat(const char* path, gen_stat_record* record);
int V_plain_fstat(int descriptor, gen_stat_record* record);

// -1 when it cannot be found.
int64_t gen_file_size(const char* path);
