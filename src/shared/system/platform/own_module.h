// The module that holds this code: the library, or the program that it was linked into.
#pragma once

#include <string>

// The file of any loaded module, or of the executable for null. Empty on failure, and after an error when the
// code page lacks a character of the name.
std::string moduleFileName(void* module);

// The module's own file. When that cannot be found, the cause is reported and a placeholder stands in.
const char* gen_switch_module_path();

// The start or the end of a section of the module's own image; null when there is no such section.
void* gen_find_image_section(const char* name, bool wantEnd);
