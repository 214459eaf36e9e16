// The machine's memory and volumes.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes of physical memory.
size_t gen_total_memory();

// The bytes that the caller may still use on the volume of `path`; 0 on failure.
uint64_t gen_disk_free(const char* path);

// Whether the file lies on a file system named "MVFS".
bool gen_is_mvfs(const char* path);
