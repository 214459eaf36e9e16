// The system's answers about paths, as long as the paths are: a name that the ANSI calls take may hold more
// bytes than MAX_PATH in a code page with characters of several bytes.
#pragma once

#include <string>

// The full form of `path`, also one of MAX_PATH characters or more; empty when the system has none.
std::string systemFullPath(const char* path);

// The file that the system's search path holds for `name`, tried with `extension` when the name has none;
// empty when there is none.
std::string systemSearchPath(const char* name, const char* extension);
