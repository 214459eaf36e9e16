#include "system/files/user.h"

#include <windows.h>
// These need what <windows.h> declares.
#include <lmcons.h>
#include <shlobj.h>

#include <optional>
#include <string>

#include "core/memory.h"
#include "system/files/file_mode.h"
#include "system/files/file_tree.h"
#include "system/files/file_type.h"
#include "system/files/program_location.h"
#include "system/platform/environment.h"
#include "system/platform/system_function.h"
#include "system/platform/system_path.h"
#include "system/platform/windows_version.h"
#include "text/copy.h"
#include "text/path.h"

namespace {

constexpr char kShell[] = "SHELL32";

// A new text, or null after an error when the code page lacks a character of the name: the look-alike that
// the ANSI calls give in its place could name another directory.
char* exactCopy(std::wstring_view name) {
  const std::optional<std::string> exact = exactName(name);
  return exact ? newText(*exact) : nullptr;
}

// The ways to find the application-data directory give a new text, or null.

char* directoryInVariable(const char* name) {
  const std::optional<std::string> value = nameInVariable(name);
  return value && isDirectory(value->c_str()) ? newText(*value) : nullptr;
}

char* fromAppdataVariable() { return gen_is_winxp_or_later() ? directoryInVariable("APPDATA") : nullptr; }

char* fromShellFolderPath() {
  const auto getPath = systemFunction<decltype(SHGetSpecialFolderPathW)>(kShell, "SHGetSpecialFolderPathW");
  wchar_t path[MAX_PATH];
  return getPath && getPath(nullptr, path, CSIDL_APPDATA, TRUE) ? exactCopy(path) : nullptr;
}

void releaseShellItems(ITEMIDLIST* items) {
  const auto getAllocator = systemFunction<decltype(SHGetMalloc)>(kShell, "SHGetMalloc");
  IMalloc* allocator = nullptr;
  if (!getAllocator || FAILED(getAllocator(&allocator))) return;
  allocator->Free(items);
  allocator->Release();
}

char* fromShellFolderLocation() {
  const auto locate =
      systemFunction<decltype(SHGetSpecialFolderLocation)>(kShell, "SHGetSpecialFolderLocation");
  const auto getPath = systemFunction<decltype(SHGetPathFromIDListW)>(kShell, "SHGetPathFromIDListW");
  ITEMIDLIST* items = nullptr;
  if (!locate || !getPath || FAILED(locate(nullptr, CSIDL_APPDATA, &items))) return nullptr;
  const std::unique_ptr<ITEMIDLIST, decltype(&releaseShellItems)> owner(items, releaseShellItems);
  wchar_t path[MAX_PATH];
  return getPath(items, path) ? exactCopy(path) : nullptr;
}

char* fromProfileVariable() { return directoryInVariable("USERPROFILE"); }

char* madeBesideProgram() {
  if (!gen_getprogdir()) return nullptr;
  const GenPtr<char> users(gen_path_resolve(gen_getprogdir(), "..\\Users"));
  const GenPtr<char> name(gen_username());
  GenPtr<char> dir(gen_path_join(users.get(), name ? name.get() : "default"));
  if (gen_mkdir(users.get(), kUserDirectoryMode) != 0) return nullptr;
  return gen_mkdir(dir.get(), kUserDirectoryMode) == 0 ? dir.release() : nullptr;
}

}  // namespace

// The name may become that of a directory.
char* gen_username() {
  static const char* name = nullptr;
  if (!name) {
    wchar_t wide[UNLEN + 1];
    DWORD size = UNLEN + 1;
    if (GetUserNameW(wide, &size) && *wide) name = exactCopy(wide);
  }
  return name ? gen_strdup(name) : nullptr;
}

const char* gen_appdata_dir() {
  static const char* dir = nullptr;
  for (const auto find : {fromAppdataVariable, fromShellFolderPath, fromShellFolderLocation,
                          fromProfileVariable, madeBesideProgram}) {
    if (!dir) dir = find();
  }
  return dir;
}
