#pragma once

// A new text: `path` with the extension of symbol files, which is QUARVSYM's value or else ".sym".
char* gen_symbol_file_name(const char* path);
