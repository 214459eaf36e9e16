// The extension of a path: what follows the last '.' of its base name. A `char*` result is a new text that
// belongs to the caller.
#pragma once

// Points into `path`; null when it has none. Names like "libx.so.1.2" give a constant "so" or "sa".
const char* gen_path_ext(const char* path);

// Ignores case and a leading '.' of `ext`. A null `ext` stands for any.
bool gen_path_has_ext(const char* path, const char* ext);
inline constexpr auto& gen_file_has_ext = gen_path_has_ext;

// `ext` may come with its '.'; null adds nothing. A null path gives a copy of `ext`.
char* gen_path_add_ext(const char* path, const char* ext);
char* gen_path_set_ext(const char* path, const char* ext);
char* gen_path_basename_set_ext(const char* path, const char* ext);

// The number of characters before the last '.' of the whole text, or its length.
int gen_stem_length(const char* text);

// Whether the base names are the same without their extensions. Case counts.
bool gen_path_same_stem(const char* a, const char* b);

// "dir/<stem of path><suffix>.ext" without the pieces that are null, canonical unless `dir` is null.
// A null path gives gen_path_join(dir, ext).
char* gen_path_derive(const char* dir, const char* path, const char* suffix, const char* ext);
