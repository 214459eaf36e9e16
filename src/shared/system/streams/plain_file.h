// The C run time's file calls, without viewpathing. A null path or mode fails. An open that a signal
// interrupts is repeated, and child processes do not inherit a stream from V_plain_fopen.
#pragma once

#include <cstdio>

// The bits of an access mode.
constexpr int kAccessExists = 0;
constexpr int kAccessExecute = 1;
constexpr int kAccessWrite = 2;
constexpr int kAccessRead = 4;

// Open flags beside those of <fcntl.h>. With neither, the run time's default holds.
constexpr int kOpenText = 0x4000;
constexpr int kOpenBinary = 0x8000;

// Fails as these calls do: sets errno and returns -1.
int failWithErrno(int error);

// Creates or empties the file, for reading and writing.
int V_plain_creat(const char* path, int mode);
int V_plain_open(const char* path, int flags, int mode = 0);
FILE* V_plain_fopen(const char* path, const char* mode);
FILE* V_plain_freopen(const char* path, const char* mode, FILE* stream);
int V_plain_access(const char* path, int mode);
int V_plain_chdir(const char* path);
// The same for a folder named in the system's characters.
int V_plain_wchdir(const wchar_t* path);
int V_plain_unlink(const char* path);

// The platform has no use for `mode`.
int gen_create_directory(const char* path, int mode);

inline int gen_creat(const char* path, int mode) { return V_plain_creat(path, mode); }
inline int gen_open(const char* path, int flags, int mode = 0) { return V_plain_open(path, flags, mode); }
inline FILE* gen_fopen(const char* path, const char* mode) { return V_plain_fopen(path, mode); }
inline FILE* gen_freopen(const char* path, const char* mode, FILE* stream) {
  return V_plain_freopen(path, mode, stream);
}

// Decides whether child processes inherit the stream's handle. Ignores a stream that has none.
void gen_set_inherit(FILE* stream, bool inherit);
