// The times of files, in seconds since 1970.
#pragma once

#include <cstdint>

// 1 when `a` was modified later than `b` or there is no `b`, else 0; -1 when there is no `a`.
int gen_is_newer(const char* a, const char* b);

// 1 or 0; -1 when there is no such file.
int gen_modified_after(const char* path, int64_t time);

// These return 0 or -1. With `now`, the present time is set instead of the given ones.
int gen_set_file_times(const char* path, int64_t accessed, int64_t modified, bool now);

// Leaves errno as it was.
int gen_copy_times(const char* from, const char* to);

// Creates the file, or sets its times to now even when it is read-only.
int gen_touch(const char* path);
