// The only files that a fuzz target has. No call that reaches a real one is linked.
#pragma once

#include <map>
#include <string>
#include <string_view>

// Contents by name, for reading only. A path finds them in any directory, and "." and "dir" list them.
extern std::map<std::string, std::string_view> memoryFiles;

// Once this is 0, no file opens.
extern int memoryFileOpensLeft;
