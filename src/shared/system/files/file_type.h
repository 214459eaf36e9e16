// What kind of thing a path names.
#pragma once

#include <cstddef>

// 1 for a directory, 0 for anything else or nothing at all, -1 for a null or empty path.
int gen_path_type(const char* path);
int gen_path_type_in(const char* dir, const char* name);

inline bool isDirectory(const char* path) { return gen_path_type(path) == 1; }

// 1 for a file, 0 for a directory, -1 for nothing. A path without extension is tested with ".exe".
int gen_executable_exists(const char* path);

// No path counts as a symbolic link on this platform, so these give false and -1.
bool gen_is_symlink(const char* path);
int gen_readlink_full(const char* path, char* buffer, size_t size);

// Whether the path is a junction or a link to a directory.
bool isDirectoryLink(const char* path);
