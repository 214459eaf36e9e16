#include "system/files/file_mode.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/keep_errors.h"
#include "system/files/file_stat.h"

namespace {

constexpr int kAssumedMode = 0664;

int permissionsOf(const char* path) {
  gen_stat_record record;
  return gen_stat(path, &record) == 0 ? static_cast<int>(record.mode & kAllPermissions) : 0;
}

int changeMode(const char* path, int mode, int removed, int added) {
  const int before = gen_get_mode(path, &mode);
  if (path) chmod(path, (mode & ~removed) | added);
  return before;
}

}  // namespace

int gen_get_mode(const char* path, int* mode) {
  const int current = permissionsOf(path);
  if (mode && *mode == 0) *mode = current != 0 ? current : kAssumedMode;
  return current;
}

int gen_chmod_del_read(const char* path, int mode) { return changeMode(path, mode, 0444, 0); }
int gen_chmod_del_write(const char* path, int mode) { return changeMode(path, mode, 0222, 0); }
int gen_chmod_add_read(const char* path, int mode) { return changeMode(path, mode, 0, 0440); }
int gen_chmod_add_write(const char* path, int mode) { return changeMode(path, mode, 0, 0220); }
int gen_chmod_add_rw(const char* path, int mode) { return changeMode(path, mode, 0, 0660); }
int gen_chmod_owner_write(const char* path, int mode) { return changeMode(path, mode, 0022, 0200); }
int gen_chmod_add_exec(const char* path) { return changeMode(path, 0, 0, 0110); }

int gen_copy_mode(const char* to, const char* from) {
  const int mode = permissionsOf(from);
  restoreMode(to, mode);
  return mode;
}

void restoreMode(const char* path, int mode) {
  const KeepErrors keep;
  if (path && mode != 0) chmod(path, mode);
}
