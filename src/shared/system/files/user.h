// Who runs the program, and where that user's files lie.
#pragma once

// A new text, or null.
char* gen_username();

// The application-data directory. The first answer that is not null is kept, and stays the library's.
const char* gen_appdata_dir();
