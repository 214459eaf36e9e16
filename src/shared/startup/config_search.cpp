#include "startup/config_search.h"

#include <type_traits>
#include <utility>

#include "core/memory.h"
#include "startup/user_dirs.h"
#include "system/files/file_type.h"
#include "system/files/viewpath.h"
#include "text/copy.h"
#include "text/path.h"
#include "text/path_extension.h"

namespace {

bool gen_cfg_usable(const char* path, int mode) {
  return V_access(path, mode) == 0 || (mode == kAccessExecute && gen_executable_exists(path) == 1);
}

bool isAccessibleFile(const char* path, int mode) { return V_access(path, mode) == 0 && !isDirectory(path); }

// Is offered directories in turn, and keeps the first match.
class Search {
 public:
  using Test = bool (*)(const char* path, int mode);

  Search(const char* name, int mode, Test accepts)
      : _name(name), _mode(mode), _accepts(accepts), _done(!name || gen_path_is_absolute(name)) {
    if (name && _done && accepts(name, mode) && !isDirectory(name)) _match.reset(gen_strdup(name));
  }

  void tryDir(const char* dir) {
    if (_done || !dir) return;
    GenPtr<char> candidate(gen_path_join(dir, _name));
    _done = _accepts(candidate.get(), _mode);
    if (_done) _match = std::move(candidate);
  }

  void tryDirs(const char* const* dirs) {
    for (; dirs && *dirs; ++dirs) tryDir(*dirs);
  }

  // Finding a directory may warn, so it is not asked for once the search has ended.
  template <typename... Arguments>
  void tryDirOf(const char* (*find)(Arguments...), std::type_identity_t<Arguments>... arguments) {
    if (!_done) tryDir(find(arguments...));
  }

  void tryUserDirs() {
    tryDirOf(gen_getuserversionconfigdir, false, nullptr);
    tryDirOf(gen_getuserconfigdir, false, nullptr);
  }

  void tryInstalls(const InstallType* types, const char* (*dirOf)(InstallType)) {
    for (; types && *types != InstallType::None; ++types) tryDirOf(dirOf, *types);
  }

  char* release() { return _match.release(); }

 private:
  const char* _name;
  int _mode;
  Test _accepts;
  bool _done;
  GenPtr<char> _match;
};

bool isReadable(const GenPtr<char>& path) { return V_access(path.get(), kAccessRead) == 0; }

}  // namespace

char* gen_find_in_install_dirs(const InstallType* types, const char* name, int mode) {
  Search search(name, mode, gen_cfg_usable);
  search.tryInstalls(types, gen_getinstalldir);
  return search.release();
}

char* gen_find_in_config_dirs(const InstallType* types, bool skipUser, const char* name, int mode) {
  return gen_find_in_config_dirs_ex(types, nullptr, skipUser, name, mode);
}

char* gen_find_in_config_dirs_ex(const InstallType* types, const char* extraDir, bool skipUser,
                                 const char* name, int mode) {
  Search search(name, mode, gen_cfg_usable);
  if (!skipUser) search.tryUserDirs();
  search.tryDir(extraDir);
  if (!skipUser) search.tryInstalls(types, gen_getinstallconfigdir);
  search.tryInstalls(types, gen_getdefaultsdir);
  return search.release();
}

char* gen_find_config_file(const char* name, int mode, bool skipUser, const char* const* firstDirs,
                           const char* const* lastDirs, char** error) {
  if (error) *error = nullptr;
  Search search(name, mode, isAccessibleFile);
  if (!skipUser) search.tryUserDirs();
  search.tryDirs(firstDirs);
  if (!skipUser) search.tryDirOf(gen_getinternalconfigdir);
  search.tryDirOf(gen_getdefaultsdir, InstallType::Ide);
  search.tryDirs(lastDirs);
  return search.release();
}

char* gen_find_cfg_file(const char* dir, const char* name, bool fallback, bool allowOverride) {
  const GenPtr<char> fileName(gen_path_set_ext(name, ".cfg"));
  if (allowOverride) {
    GenPtr<char> path(gen_path_join3(dir, "override", fileName.get()));
    if (isReadable(path)) return path.release();
  }
  GenPtr<char> common(gen_path_join(dir, "qel.cfg"));
  return !fallback || isReadable(common) ? common.release() : gen_path_join(dir, fileName.get());
}
