#include "startup/user_dirs.h"

#include <optional>
#include <string>

#include "core/format.h"
#include "core/memory.h"
#include "core/scoped.h"
#include "startup/product_version.h"
#include "system/files/file_mode.h"
#include "system/files/file_tree.h"
#include "system/files/user.h"
#include "system/platform/environment.h"
#include "text/concat.h"
#include "text/copy.h"
#include "text/path.h"

namespace {

struct UserDirs {
  GenPtr<char> dir;
  GenPtr<char> versionDir;
  bool created = false;
};

bool variableApplied = false;

bool makeDirectory(const char* dir, char** error) {
  if (dir && gen_mkdir(dir, kUserDirectoryMode) == 0) return true;
  if (error) *error = gen_strcat2("Couldn't create user config directory: ", dir);
  return false;
}

}  // namespace

const char* gen_getuserconfigdir(bool create, char** error) {
  if (error) *error = nullptr;
  UserDirs& user = processWide<UserDirs>();

  // The variable overrides a directory that was set before it was first seen, but none set later. A value
  // that the code page cannot hold exactly counts as not set.
  const std::optional<std::string> variable = nameInVariable("QEL_VAL_CFG_DIR");
  if (variable && (!variableApplied || !user.dir)) {
    variableApplied = true;
    gen_set_user_config_dir(variable->c_str());
  }
  if (!user.dir) {
    if (const char* appdata = gen_appdata_dir()) user.dir.reset(gen_path_join(appdata, "QEL"));
  }
  if (create && !user.created) user.created = makeDirectory(user.dir.get(), error);
  return user.dir.get();
}

const char* gen_getuserversionconfigdir(bool create, char** error) {
  if (error) *error = nullptr;
  const char* parent = gen_getuserconfigdir(create, nullptr);
  GenPtr<char>& dir = processWide<UserDirs>().versionDir;
  if (!dir && parent) {
    const GenPtr<char> name(gen_strprintf("v%d", gen_major_version()));
    dir.reset(gen_path_join(parent, name.get()));
  }
  if (create) makeDirectory(dir.get(), error);
  return dir.get();
}

void gen_set_user_config_dir(const char* dir) {
  processWide<UserDirs>() = {GenPtr<char>(gen_strdup(dir)), nullptr, false};
}
