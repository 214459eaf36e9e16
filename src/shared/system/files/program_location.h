// Where this program and others lie. A `char*` result is a new text; a `const char*` stays the library's.
#pragma once

#include <cstddef>

// The path by which the program was started; null until start-up has set it.
const char* gen_program_path();
void gen_set_program_path(const char* path);

// Found from the program's path on first use. Null, with one warning, as long as that fails.
const char* gen_getprogdir();

// Replaces the directory by the full form of `dir`; after null it is searched for again.
void gen_set_progdir(const char* dir);

// The path of a program, or null. Only a bare name is searched for: beside this program when asked, then
// along PATH, passing over an element that the code page lacks a character of (after an error). A name
// without extension finds its ".exe" file, but is returned without that extension. `canonical` turns the
// directory into its full form.
char* gen_find_program(const char* name, bool searchProgdir, bool canonical);
char* gen_find_program_dir(const char* name, bool searchProgdir, bool canonical);

// The path that the first line of dir/name gives, resolved against `dir`; null without that line.
char* gen_read_redirect(const char* dir, const char* name);

// Whether `dir` is the output directory of a development tree rather than an installation.
bool gen_in_build_tree_at(const char* dir);

// The same for the program's directory. Each keeps its first answer.
bool gen_in_build_tree();
bool gen_progdir_in_build_tree();

// Copies the next non-empty element of a ';'-separated list, cut to `maxLength`, into a buffer of
// maxLength + 1 bytes. Returns where to go on, or null at the end.
const char* gen_path_list_next(const char* list, char* element, size_t maxLength);

// Puts the program's directory in front of PATH.
void gen_add_progdir_to_path();
