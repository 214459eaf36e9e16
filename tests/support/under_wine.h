#pragma once

#include "system/platform/system_function.h"

// Whether the tests run under Wine rather than Windows.
inline bool underWine() { return systemFunctionAddress("NTDLL", "wine_get_version") != nullptr; }
