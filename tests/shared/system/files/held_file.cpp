/*
 * Opens existing files for reading under a chosen sharing mode: 0 shuts out other readers and
 * writers, while both read and write sharing still blocks deletion.
 */
#include "held_file.h"

#include <windows.h>

namespace {

ScopedHandle hold(const std::string& path, DWORD sharing) {
  return ScopedHandle(CreateFileA(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
}

}  // namespace

ScopedHandle holdExclusively(const std::string& path) { return hold(path, 0); }

ScopedHandle holdAgainstRemoval(const std::string& path) {
  return hold(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

bool isReadOnly(const std::string& path) {
  return GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY;
}
