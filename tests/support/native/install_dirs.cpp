// An installation that is nowhere to be found.
#include "startup/install_dirs.h"

const char* gen_getinstalldir(InstallType type) {
  return type == InstallType::Ide ? "/nowhere/ide" : "/nowhere/tools";
}

const char* gen_getsitedefaultconfigdir(InstallType type) {
  return type == InstallType::Ide ? "/nowhere/ide/defaults" : "/nowhere/tools/defaults";
}

const char* gen_gettargetdir() { return "/nowhere/tools/target"; }
