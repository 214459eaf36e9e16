// Loading other libraries. Each call keeps the system's last error for qel_shared_library_error.
#pragma once

// Loads the library and hands it this module's switch arguments. Null on failure. `mode` has no effect.
void* qel_open_shared_library(const char* path, int mode);

bool qel_close_shared_library(void* library);

// The address of an export, or null, which the second function reports as an error.
void* qel_get_shared_library_func_ptr(void* library, const char* name);
void* qel_resolve_shared_library_func(void* library, const char* name);

// The text of the kept error, valid until the next call. The error is forgotten.
const char* qel_shared_library_error();
