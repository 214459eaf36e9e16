// Entry points that not every version of Windows has.
#pragma once

// Null when the system lacks the library or the name. The library is loaded from the system's own
// directory when needed, and stays loaded.
void* systemFunctionAddress(const char* library, const char* name);

template <typename Function>
Function* systemFunction(const char* library, const char* name) {
  return reinterpret_cast<Function*>(systemFunctionAddress(library, name));
}
