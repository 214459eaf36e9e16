#pragma once

// A new text: `path` with the extension of symbol files, which is QUARVSYM's value or else ".sym". A value
// that the code page lacks a character of is reported, and counts as none.
char* gen_symbol_file_name(const char* path);
