#include "system/files/file_tree.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/memory.h"
#include "system/files/directory.h"
#include "system/files/file_mode.h"
#include "system/files/file_type.h"
#include "system/files/full_path.h"
#include "system/files/viewpath.h"
#include "text/compare.h"
#include "text/inspect.h"
#include "text/path_components.h"

namespace {

// Bounds the recursion over a path's parents.
constexpr size_t kMaxPathLength = 4096;

// The parent that has to be made first, or null.
GenPtr<char> missingParent(const char* path) {
  if (!path || std::strlen(path) > kMaxPathLength) return nullptr;
  GenPtr<char> parent(gen_path_dirname(path));
  if (gen_streq(parent.get(), path) || isDirectory(parent.get())) return nullptr;
  return parent;
}

template <typename Keep>
int removeFilesIn(const char* dir, const char* extension, Keep keep) {
  gen_dir_iter iter;
  if (!gen_dir_open(&iter, dir)) return 0;
  gen_dir_set_file_filter(&iter, /*skipFiles=*/false, extension);
  iter.skip_directories = true;
  while (gen_dir_next(&iter)) {
    if (!keep(iter.path.get())) gen_remove_file(iter.path.get());
  }
  return 0;
}

}  // namespace

int gen_mkdir(const char* path, int mode) {
  if (!path) return -1;
  if (gen_create_directory(directorySpelling(path).c_str(), mode) == 0) return 0;
  if (errno != EEXIST) return -1;
  return isDirectory(path) ? 0 : -1;
}

int gen_mkdir_p(const char* path, int mode) {
  if (const GenPtr<char> parent = missingParent(path)) gen_mkdir_p(parent.get(), mode);
  return gen_mkdir(path, mode);
}

bool gen_mkdir_p_bool(const char* path, int mode) {
  return isNullOrEmpty(path) || isDirectory(path) || gen_mkdir_p(path, mode) == 0;
}

int gen_remove_file(const char* path) {
  if (gen_path_type(path) != 0) return -1;
  if (V_unlink(path) == 0) return 0;

  const int mode = gen_chmod_add_rw(path, 0);
  if (V_unlink(path) == 0) return 0;
  restoreMode(path, mode);
  return -1;
}

int gen_remove_tree(const char* dir) {
  if (!dir) return -1;
  gen_clear_dir(dir);
  return rmdir(dir);
}

int gen_clear_dir(const char* dir) {
  gen_dir_iter iter;
  if (isDirectoryLink(dir) || !gen_dir_open(&iter, dir)) return 0;
  while (gen_dir_next(&iter)) {
    if (iter.is_directory) {
      gen_remove_tree(iter.path.get());
    } else {
      gen_remove_file(iter.path.get());
    }
  }
  return 0;
}

int gen_remove_files(const char* dir) { return gen_remove_files_with_ext(dir, nullptr); }

int gen_remove_files_with_ext(const char* dir, const char* extension) {
  return removeFilesIn(dir, extension, [](const char*) { return false; });
}

int gen_remove_files_except(const char* dir, const char* keep1, const char* keep2, const char* keep3) {
  return removeFilesIn(dir, nullptr, [=](const char* path) {
    return gen_same_path(path, keep1) || gen_same_path(path, keep2) || gen_same_path(path, keep3);
  });
}
