// File access through the viewpath: a working tree, the top node, laid over lower trees that are only read.
// A file that the top node lacks is read from the first node that has it, and copied up before it is
// changed. "^" at the start of a path stands for the top node. While viewpathing is off, each function is
// the plain call. viewpath_nodes.h turns it on.
#pragma once

#include <cstdio>
#include <string>

#include "system/files/file_stat.h"
#include "system/streams/plain_file.h"

enum class ViewpathUse { Read, Change, Create };

// A new text: the path on which the operation has to act. Copies the file up for a change.
char* V_resolve(const char* path, ViewpathUse use);

// A test for execution is one for reading. A file below counts as writable, since it would be copied up.
int V_access(const char* path, int mode);
int V_access_nowrite(const char* path, int mode);

// These fail when the file has to be copied up and cannot be.
int V_open(const char* path, int flags, int mode = 0);
FILE* V_fopen(const char* path, const char* mode);
FILE* V_freopen(const char* path, const char* mode, FILE* stream);

// Passes on only the owner's read and write bits of `mode`.
int V_creat(const char* path, int mode);

// V_stat fails with ERANGE for a file of 4 GiB or more; V_stat_lower does not.
int V_stat(const char* path, gen_stat_record* record);
int V_stat_lower(const char* path, gen_stat_record* record);

// Fails with EPERM for a file that lies only below.
int V_unlink(const char* path);

// Makes a directory that lies only below in the top node first.
int V_chdir(const char* path);

// V_chdir to a folder named in the system's characters, as systemCurrentFolder gives it, which names the
// folder whatever the code page lacks. An empty name fails.
int V_chdir_system(const std::wstring& dir);

// Returns 0 when the top node has the file afterwards, else -1. Never leaves half a copy.
int V_copy_up(const char* path);

// Makes one directory, with the permissions that its name has already, or else all of them.
int V_mkdir_like(const char* dir);

inline int gen_vcreat(const char* path, int mode) { return V_creat(path, mode); }
inline int gen_vopen(const char* path, int flags, int mode = 0) { return V_open(path, flags, mode); }
inline FILE* gen_vfopen(const char* path, const char* mode) { return V_fopen(path, mode); }
inline FILE* gen_vfreopen(const char* path, const char* mode, FILE* stream) {
  return V_freopen(path, mode, stream);
}

// V_access for mere existence. Leaves errno as it was.
bool gen_path_exists(const char* path);

// V_fopen that ends the process when it fails. `label` says what kind of file it is, and may be null.
FILE* gen_open_or_die(const char* path, const char* label, const char* mode);
