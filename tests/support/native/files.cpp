// The file system calls on POSIX, where the library's backslashes have to become slashes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/memory.h"
#include "system/files/directory_search.h"
#include "system/files/file_stat.h"
#include "system/files/file_type.h"
#include "system/files/full_path.h"
#include "system/files/user.h"
#include "system/streams/plain_file.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"

namespace {

std::string posix(const char* path) {
  std::string result(viewOf(path));
  std::ranges::replace(result, '\\', '/');
  return result;
}

int convert(int result, const struct stat& system, gen_stat_record* record) {
  *record = {.mode = system.st_mode, .size = static_cast<uint32_t>(system.st_size), .size64 = system.st_size};
  return result;
}

class PosixSearch : public DirectorySearch {
 public:
  explicit PosixSearch(const char* dir) : _path(posix(dir)), _dir(opendir(_path.c_str()), closedir) {}

  Entry next() override {
    const dirent* entry = _dir ? readdir(_dir.get()) : nullptr;
    if (!entry) return {};
    return {entry->d_name, gen_path_type_in(_path.c_str(), entry->d_name) == 1};
  }

 private:
  std::string _path;
  std::unique_ptr<DIR, int (*)(DIR*)> _dir;
};

}  // namespace

int V_plain_open(const char* path, int flags, int mode) {
  return open(posix(path).c_str(), flags & ~(kOpenText | kOpenBinary), mode);
}

FILE* V_plain_fopen(const char* path, const char* mode) {
  return isDirectory(path) ? nullptr : fopen(posix(path).c_str(), mode);
}

int V_plain_access(const char* path, int mode) { return access(posix(path).c_str(), mode); }

int V_plain_unlink(const char* path) { return unlink(posix(path).c_str()); }

int gen_create_directory(const char* path, int mode) { return mkdir(posix(path).c_str(), mode); }

int gen_stat(const char* path, gen_stat_record* record) {
  struct stat system {};
  return convert(stat(posix(path).c_str(), &system), system, record);
}

int gen_fstat(int descriptor, gen_stat_record* record) {
  struct stat system {};
  return convert(fstat(descriptor, &system), system, record);
}

int V_plain_stat(const char* path, gen_stat_record* record) { return gen_stat(path, record); }

int gen_path_type(const char* path) {
  gen_stat_record record;
  return isNullOrEmpty(path) ? -1 : gen_stat(path, &record) == 0 && S_ISDIR(record.mode);
}

int gen_path_type_in(const char* dir, const char* name) {
  return gen_path_type(GenPtr<char>(gen_path_resolve(dir, name)).get());
}

int gen_executable_exists(const char* path) {
  return V_plain_access(path, kAccessExists) == 0 ? !isDirectory(path) : -1;
}

char* gen_fullpath(const char* path) {
  if (isNullOrEmpty(path)) return gen_strdup(path);
  return gen_path_canon(newText((std::filesystem::current_path() / posix(path)).string()));
}

const char* gen_appdata_dir() { return nullptr; }

namespace {
std::string cachedCwd;
}  // namespace

const char* gen_getcwd() {
  if (cachedCwd.empty()) cachedCwd = std::filesystem::current_path().string();
  return cachedCwd.c_str();
}

void gen_reset_cwd() { cachedCwd.clear(); }

std::unique_ptr<DirectorySearch> DirectorySearch::begin(const char* dir) {
  return std::make_unique<PosixSearch>(dir);
}
