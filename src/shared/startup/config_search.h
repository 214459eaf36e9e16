// Searches through the user's and the installs' directories. Each returns the first match as a new text,
// or null. `types` ends with InstallType::None, and `mode` is that of V_access. An absolute name is only
// tested itself, and must not be a directory.
#pragma once

#include "startup/install_dirs.h"

char* gen_find_in_install_dirs(const InstallType* types, const char* name, int mode);

// Unless `skipUser`, tries the user's versioned and plain directories and the configuration directory of
// each type; then the defaults directory of each.
char* gen_find_in_config_dirs(const InstallType* types, bool skipUser, const char* name, int mode);

// The same with `extraDir` behind the user's directories.
char* gen_find_in_config_dirs_ex(const InstallType* types, const char* extraDir, bool skipUser,
                                 const char* name, int mode);

// Tries the user's two directories, `firstDirs`, the IDE's configuration and defaults directories and
// `lastDirs`. `skipUser` leaves out the user's and the IDE's configuration. The lists may be null, and end
// with null. A directory is never a match. *error (if given) is set to null.
char* gen_find_config_file(const char* name, int mode, bool skipUser, const char* const* firstDirs,
                           const char* const* lastDirs, char** error);

// Chooses in `dir` among "override/<name>.cfg", "qel.cfg" and, with `fallback`, "<name>.cfg". The last of
// them need not exist.
char* gen_find_cfg_file(const char* dir, const char* name, bool fallback, bool allowOverride);
