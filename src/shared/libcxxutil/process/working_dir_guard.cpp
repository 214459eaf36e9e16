#include "libcxxutil/process/working_dir_guard.h"

#include "core/memory.h"
#include "system/files/file_mode.h"
#include "system/files/file_tree.h"
#include "system/files/full_path.h"
#include "system/files/viewpath.h"
#include "system/platform/system_path.h"

WorkingDirGuard::WorkingDirGuard() : _savedDir(systemCurrentFolder()) {}

WorkingDirGuard::~WorkingDirGuard() { V_chdir_system(_savedDir); }

void WorkingDirGuard::changeTo(const char* dir, bool makeDirs) {
  if (!dir) return;
  const GenPtr<char> path(gen_expand_path(dir));
  if (makeDirs) gen_mkdir_p(path.get(), kAllPermissions);
  _failed = V_chdir(path.get()) == -1;
}
