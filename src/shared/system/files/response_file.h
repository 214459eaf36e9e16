// Response files: arguments kept in a file, one to a line, and passed as the one argument "@@<file>".
// The argument "-remove_atatfile" is dropped, and has the file deleted once it is read.
#pragma once

#include <cstddef>

// Expands each "@@" argument behind element 0; one whose file cannot be read stays. Returns `argv` itself
// when nothing was expanded, else a new array as gen_expand_atat does.
char** gen_expand_response_files(char** argv, int argc, int* newArgc);

// Returns a new, null-terminated array in which the file's lines stand in place of element *index, or null
// when the file cannot be read. *index moves to the last of those lines, or to the element before when
// there is none. The caller frees the array; the lines stay valid as long as the process lives.
char** gen_expand_atat(const char* path, char** argv, int* index, int* argc);

// When the null-terminated vector takes `limit` characters or more, writes it to a temporary file and
// leaves only a new "@@" argument in it. Ends the process when the file cannot be written. A vector with a
// line break in it stays as it is, since the file would turn that argument into two.
void gen_make_response_file(char** argv, size_t limit);
