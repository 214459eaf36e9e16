// The temporary directory, and names in it that no file has yet.
#pragma once

#include <cstdio>
#include <span>

// The first readable one of TMP, TEMP, `hint` and the drive's root, else ".". A variable whose value the code
// page lacks a character of is passed over, after an error. The answer stays the library's, and holds until
// a call with a hint finds another.
const char* gen_tempdir(const char* hint);

// What the library asks for the temporary directory; gen_tempdir by default.
extern const char* (*gen_tempdir_hook)(const char* hint);

// Makes a free name in `dir` from the process id, a counter and `suffix`. It is stored in `out`, or is a
// new text when that is empty (pass {}). Unless they are empty, `out2` and `out3` receive further free
// names, of the same stem where those are free too. Null when a name does not fit or none is left.
char* gen_make_tempname(const char* dir, std::span<char> out, const char* suffix, std::span<char> out2,
                        const char* suffix2, std::span<char> out3, const char* suffix3);

// The same in the temporary directory.
char* gen_tempname(const char* hint, std::span<char> out, const char* suffix, std::span<char> out2,
                   const char* suffix2, std::span<char> out3, const char* suffix3);
char* gen_tempname_simple(const char* hint, std::span<char> out, const char* suffix);

// A name whose stem is also free in `otherDir` with `otherSuffix`.
char* gen_tempname_pair(const char* hint, std::span<char> out, const char* suffix, const char* otherDir,
                        const char* otherSuffix);

// A new text: a name beside `path`, or in the temporary directory when that is null.
char* gen_tempname_near(const char* path, const char* suffix);

// New texts, or null: a free name of eight characters, and a directory made under such a name.
char* gen_tempname_short(const char* hint);
char* gen_make_tempdir(const char* hint, int mode);

// Fill in the "XXXXXX" that ends `pattern` and create that file. Return -1 or null on failure.
int gen_mkstemp(char* pattern);
FILE* gen_mkstemp_stream(char* pattern, const char* mode);
