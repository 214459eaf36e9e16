#pragma once

#include <string>

#include "system/streams/scoped_handles.h"

// Keeps a file open as another program might, which lets others do nothing with it, or only read and write.
ScopedHandle holdExclusively(const std::string& path);
ScopedHandle holdAgainstRemoval(const std::string& path);

bool isReadOnly(const std::string& path);
