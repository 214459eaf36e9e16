// Reading and setting the size of a file. Failure gives -1.
#pragma once

#include <cstdint>

// Looks through the viewpath, and fails for 4 GiB and more.
int64_t gen_vfile_size(const char* path);

// Cut the file or extend it with zeros, and return 0.
int gen_truncate(const char* path, int64_t size);
int gen_ftruncate(int descriptor, int64_t size);
