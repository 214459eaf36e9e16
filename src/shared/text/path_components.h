// Taking a path apart. A `char*` result is a new text that belongs to the caller, a `const char*` points
// into the argument. Null gives null, false or 0.
#pragma once

// Whether it begins with a letter and ':'.
bool hasDrive(const char* path);

// What follows the leading separators.
const char* skipSeparators(const char* path);

// What stands before the last separator or ':', or null when there is none. A root stays whole ("/", "C:",
// "C:/").
char* gen_path_dirname(const char* path);
inline constexpr auto& gen_dirname = gen_path_dirname;

// What follows the last separator, or else a leading drive.
const char* gen_path_basename(const char* path);

// What follows the last separator or ':'.
const char* gen_path_leaf(const char* path);
inline constexpr auto& gen_file_leaf = gen_path_leaf;

// Not empty, and all base name or all leaf.
bool gen_path_is_bare_name(const char* path);
bool gen_path_is_leaf(const char* path);

// Case counts, and an empty base name equals nothing.
bool gen_path_basename_is(const char* path, const char* name);

// The first component behind any leading separators. It ends before a separator or behind a ':'.
char* gen_path_first_component(const char* path);

// Where it ends. When it runs to the end of the path: the last leading separator, or null.
const char* gen_path_first_component_end(const char* path);

// A trailing separator adds none; the root "/" alone counts as one.
int gen_path_component_count(const char* path);
