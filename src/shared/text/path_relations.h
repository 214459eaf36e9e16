// How two paths stand to each other, judged by their texts alone and without regard to case.
#pragma once

// Two nulls are equal file names, but not equal paths.
bool gen_path_equal(const char* a, const char* b);
bool gen_filename_equal(const char* a, const char* b);

// Whether `path` lies in `dir`: at any depth, or directly.
bool gen_path_is_under(const char* dir, const char* path);
bool gen_path_is_child(const char* dir, const char* path);

// Whether `path` ends in the whole components of `tail`, whose leading "." and ".." do not count.
bool gen_path_has_tail(const char* path, const char* tail, bool caseSensitive);

// A new text that leads from the directory `base` to `target`. Null unless both are absolute, share a
// root, and `atMostUp` steps of ".." are enough.
char* relativePath(const char* base, const char* target, int atMostUp);
