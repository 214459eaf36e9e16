// The canonical form of paths, and joining them. Nothing here looks at the file system. On input both
// '/' and '\' separate; a new text comes from the alloc hook and belongs to the caller.
#pragma once

#include <string_view>

// The separator that joins and the canonical form write: '\' at first.
char pathSeparator();

// Ignores anything but '/' and '\'. Returns `separator`.
char gen_set_path_separator(char separator);

// Whether the path ends in a separator of its own, not in the second byte of a two-byte character of the
// ANSI code page, which may be that of a backslash.
bool endsInSeparator(std::string_view path);

// `dir` without the separators at its end; the second byte of a two-byte character stays.
std::string_view withoutTrailingSeparators(std::string_view dir);

// What goes between `dir` and a name in it: that separator, or nothing when `dir` is empty or ends in one.
std::string_view separatorAfter(std::string_view dir);

// Begins with a separator, with any character and ':', or with a component "~".
bool gen_path_is_absolute(const char* path);
inline constexpr auto& gen_path_is_absolute2 = gen_path_is_absolute;
inline constexpr auto& gen_is_absolute_path = gen_path_is_absolute;

// The same, but any leading '~' will do.
bool gen_path_looks_absolute(const char* path);

// Rewrites `path` in place and returns it: an upper-case drive letter, pathSeparator() throughout, no empty
// or "." components and no "name/..". A leading "./" and a trailing separator stay; "a/.." becomes empty.
char* gen_path_canon(char* path);
inline constexpr auto& gen_canonicalize_path = gen_path_canon;

// Only removes those components, and knows no separator but '/' and no root but "/".
char* gen_path_collapse(char* path);

// The canonical form of `name` inside `dir`, or "." when that is empty. A plain copy of `name` when `dir`
// is null or empty, or when `name` is absolute and does not begin with '~'.
char* gen_path_join(const char* dir, const char* name);

// The same, but "~" is absolute too, and a null or empty `name` gives a plain copy of `dir`.
char* gen_path_resolve(const char* dir, const char* name);

// Release `dir` afterwards.
char* gen_path_join_free(char* dir, const char* name);
char* gen_path_resolve_free(char* dir, const char* name);

// Resolve from left to right; the "join" forms join their last argument.
char* gen_path_resolve3(const char* a, const char* b, const char* c);
char* gen_path_join3(const char* a, const char* b, const char* c);
char* gen_path_join4(const char* a, const char* b, const char* c, const char* d);
