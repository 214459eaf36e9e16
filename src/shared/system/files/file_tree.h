// Making directories, and removing files and directories. An int result is 0, or -1 with errno set.
#pragma once

#include "system/streams/plain_file.h"

// gen_create_directory that is content with a directory that exists.
int gen_mkdir(const char* path, int mode);

// These make the missing parents too. For the second, a null or empty path needs no making.
int gen_mkdir_p(const char* path, int mode);
bool gen_mkdir_p_bool(const char* path, int mode);

// Removes a read-only file too, but no directory.
int gen_remove_file(const char* path);

// Remove all that `dir` holds, passing over what cannot be removed; the first then removes `dir` itself.
// Neither ever looks behind a junction or a directory link.
int gen_remove_tree(const char* dir);
int gen_clear_dir(const char* dir);

// Remove files that lie directly in `dir`, and always return 0. The files to keep are given by their
// paths, and may be null.
int gen_remove_files(const char* dir);
int gen_remove_files_with_ext(const char* dir, const char* extension);
int gen_remove_files_except(const char* dir, const char* keep1, const char* keep2, const char* keep3);
