#include "system/platform/system_function.h"

#include <windows.h>

void* systemFunctionAddress(const char* library, const char* name) {
  const HMODULE module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // A system too old for that flag still serves the libraries that every process has.
  const HMODULE loaded = module ? module : GetModuleHandleA(library);
  return loaded ? reinterpret_cast<void*>(GetProcAddress(loaded, name)) : nullptr;
}
