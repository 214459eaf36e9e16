// Who runs the program, and where that user's files lie.
#pragma once

// A new text, or null: also, after an error, for a name that the code page lacks a character of.
char* gen_username();

// The application-data directory. The first answer that is not null is kept, and stays the library's. An
// answer that the code page lacks a character of counts as none, after an error that names it.
const char* gen_appdata_dir();
