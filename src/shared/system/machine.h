// What the machine has, and which Windows it runs.
#pragma once

#include <cstddef>
#include <cstdint>

// A positive number in QEL_NUM_HOST_PROCESSORS overrides the system's count.
int gen_host_processors();

// Bytes of physical memory.
size_t gen_total_memory();

// The bytes that the caller may still use on the volume of `path`; 0 on failure.
uint64_t gen_disk_free(const char* path);

// Whether the file lies on a file system named "MVFS".
bool gen_is_mvfs(const char* path);

bool gen_is_win98();
bool gen_is_winxp_or_later();
bool gen_is_vista_or_later();
bool gen_is_win8_or_later();
