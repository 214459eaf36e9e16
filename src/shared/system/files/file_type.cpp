#include "system/files/file_type.h"

#include <sys/stat.h>
#include <windows.h>

#include <string>

#include "core/format.h"
#include "core/memory.h"
#include "system/files/file_stat.h"
#include "system/files/full_path.h"
#include "system/files/viewpath_nodes.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/path_extension.h"

int gen_path_type(const char* path) {
  if (isNullOrEmpty(path)) return -1;
  const std::string spelling = directorySpelling(path);
  const DWORD attributes = V_is_active() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(spelling.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return attributes & FILE_ATTRIBUTE_DIRECTORY ? 1 : 0;

  gen_stat_record record;
  return gen_stat(spelling.c_str(), &record) == 0 && S_ISDIR(record.mode) ? 1 : 0;
}

int gen_path_type_in(const char* dir, const char* name) {
  const GenPtr<char> path(gen_path_resolve(dir, name));
  return gen_path_type(path.get());
}

int gen_executable_exists(const char* path) {
  if (isNullOrEmpty(path)) return -1;
  const GenPtr<char> file(gen_path_ext(path) ? gen_strdup(path) : gen_path_set_ext(path, ".exe"));
  const DWORD attributes = GetFileAttributesA(file.get());
  if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? 0 : 1;
}

bool gen_is_symlink(const char*) { return false; }

int gen_readlink_full(const char* path, char* buffer, size_t size) {
  if (!gen_is_symlink(path)) return -1;
  const GenPtr<char> full(gen_fullpath(path));
  gen_snprintf(buffer, size, "%s", full.get());
  return 1;
}

bool isDirectoryLink(const char* path) {
  constexpr DWORD kLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if (isNullOrEmpty(path)) return false;
  const DWORD attributes = GetFileAttributesA(directorySpelling(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kLink) == kLink;
}
