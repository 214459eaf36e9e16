// Reading and appending to whole files, which are found through the viewpath. A `char*` result is a new text.
#pragma once

#include <cstddef>
#include <cstdio>

// A last line without line feed counts. 0 when the file cannot be opened.
int gen_count_lines(const char* path);

// Reads up to `length` bytes and returns their number, or -1.
int gen_read_file_into(const char* path, void* buffer, int length);

// Gives the file in a new buffer with a NUL behind it and returns 0, or gives null and 0 and returns -1.
// `size` may be null.
int gen_read_file(const char* path, char** contents, size_t* size);

// These end the process when the file cannot be read or is empty. The second turns CR LF into LF.
char* gen_read_text_file(const char* path);
char* gen_read_text_file_t(const char* path);

// Null when the file is empty or cannot be opened.
char* gen_read_first_line(const char* path);

// The first line of dir/name/secondName, of which null parts are left out, or else a copy of `fallback`.
char* gen_read_first_line_in(const char* dir, const char* name, const char* secondName, const char* fallback);

// A new null-terminated array of the words between white space; null for a null or empty text and for a
// file that cannot be read. `count` may be null.
char** gen_split_words(const char* text, int* count);
char** gen_read_words(const char* path, int* count);
void gen_free_words(char** words, int count);

// Appends in text mode, formatting as the C library does. Returns 0 or -1.
int gen_file_appendf(const char* path, const char* format, ...);

// Copy the file and flush the stream; the second reads in text mode. Return 0 or -1.
int gen_copy_file_to_stream(const char* path, FILE* stream);
int gen_copy_text_file_to_stream(const char* path, FILE* stream);
