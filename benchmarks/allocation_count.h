#pragma once

#include <functional>

// How often the library `module` calls malloc, calloc and realloc during `work`. That includes its uses of
// the allocation hooks and of operator new.
int countAllocations(void* module, const std::function<void()>& work);
