// The current directory, and the forms of a path that depend on it. A `char*` result is a new text.
#pragma once

#include <cstddef>
#include <string>

// Stays the library's, and is read once until gen_reset_cwd. When the system cannot tell, the
// application-data directory stands in; without that either, the process ends.
const char* gen_getcwd();
void gen_reset_cwd();

// The value of HOME. The first one that is found is kept, and stays the library's.
const char* gen_home_dir();

inline const char* gen_dot() { return "."; }

// The absolute canonical form, with HOME for a leading "~". Null, an empty text and a URL stay as they are.
char* gen_expand_path(const char* path);

// The same with `dir`, when that is given, in place of the current directory.
char* gen_path_resolve_tilde(const char* dir, const char* path);

// The system's full form with an upper-case drive letter; a copy when it has none below 1024 characters.
char* gen_fullpath(const char* path);

// Whether the first `length` characters are a drive ("C:", "C:\") or a share ("\\server\share").
bool gen_path_is_root(const char* path, size_t length);

// The spelling in which the system accepts a directory: a root with a trailing separator, others without.
std::string directorySpelling(const char* path);

// Whether `path` is `dir` or lies below it, going by their canonical texts and ignoring case.
bool gen_path_within(const char* path, const char* dir);

// Whether both have the same full form, ignoring case. Null is the same only as null.
bool gen_same_path(const char* a, const char* b);
inline bool gen_same_file(const char* a, const char* b) { return gen_same_path(a, b); }

// Spares the system call when the base names differ.
bool gen_same_file_fast(const char* a, const char* b);
