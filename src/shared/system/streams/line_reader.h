// Reading a stream by lines and by words.
//
// `buffer` and `capacity` are the caller's: null and 0 at first, grown here through the realloc hook, and
// released by the caller. A result points into that buffer, and is null at the end of the stream.
#pragma once

#include <cstdio>

// The next line without its end, which is LF, CR LF, a lone CR or the end of the stream.
char* gen_read_line(FILE* stream, char** buffer, int* capacity);

// The same without blanks and tabs around it and, with `stripComment`, without all from the first '#'.
char* gen_read_line_trimmed(FILE* stream, char** buffer, int* capacity, bool skipEmpty, bool stripComment);

// The next run of characters between white space.
char* gen_read_word(FILE* stream, char** buffer, int* capacity);

// A new text: the next line with its line feed; empty at the end of the stream.
char* gen_fgets_alloc(FILE* stream);
