#include "startup/install_dirs.h"

#include <optional>
#include <string>
#include <utility>

#include "core/memory.h"
#include "core/messages.h"
#include "core/scoped.h"
#include "startup/user_dirs.h"
#include "system/files/file_type.h"
#include "system/files/full_path.h"
#include "system/files/program_location.h"
#include "system/files/text_file.h"
#include "system/files/viewpath.h"
#include "system/platform/environment.h"
#include "text/copy.h"
#include "text/path.h"

namespace {

// Where a directory lies, seen from the install directory.
struct Placement {
  const char* installed;
  const char* inBuildTree;
};

constexpr Placement kConfig{"config", "../src/configuration/qel_internal"};
constexpr Placement kDefaults{"defaults", "../src/configuration/defaults"};
constexpr Placement kTarget{"target", "../src/target"};

struct Install {
  GenPtr<char> dir;
  GenPtr<char> configDir;
  GenPtr<char> defaultsDir;

  void forgetDerivedDirs() {
    configDir.reset();
    defaultsDir.reset();
  }
};

struct Caches {
  Install tools;
  Install secondTools;
  Install ide;
  GenPtr<char> targetDir;
  GenPtr<char> programInProgdir;
};

Caches& caches() { return processWide<Caches>(); }

// Null for a type that does not exist, with `warning` the first time.
Install* installOf(InstallType type, const char* warning, bool* warned) {
  if (type == InstallType::Tools) return &caches().tools;
  if (type == InstallType::SecondTools) return &caches().secondTools;
  if (type == InstallType::Ide) return &caches().ide;
  if (!std::exchange(*warned, true)) gen_warning("%s", warning);
  return nullptr;
}

// Null without `dir`: the bare name would stand for whatever lies in the current directory.
char* joinIfKnown(const char* dir, const char* name) { return dir ? gen_path_join(dir, name) : nullptr; }

char* placeIn(const char* dir, const Placement& placement) {
  if (!dir) return nullptr;
  return gen_path_join(dir, gen_in_build_tree_at(dir) ? placement.inBuildTree : placement.installed);
}

const char* derivedDir(GenPtr<char>& cache, InstallType type, const Placement& placement) {
  if (!cache) cache.reset(placeIn(gen_getinstalldir(type), placement));
  return cache.get();
}

GenPtr<char> readMarker(const char* dir, const char* name) {
  return GenPtr<char>(dir ? gen_read_first_line_in(dir, name, nullptr, nullptr) : nullptr);
}

void warnOfMissingProgdir() {
  static bool warned = false;
  if (std::exchange(warned, true)) return;
  gen_warning(
      "gen_getinstalldir(): for %s returns NULL\n"
      "\tmost likely gen_init() was not called with the correct argv[0] value",
      gen_program_path() ? gen_program_path() : "(null)");
}

}  // namespace

const char* gen_getinstalldir(InstallType type) {
  static bool warned = false;
  Install* install = installOf(type, "gen_getinstalldir(): Unsupported install type", &warned);
  if (!install) return nullptr;
  if (install->dir) return install->dir.get();

  const char* progdir = gen_getprogdir();
  if (!progdir) {
    warnOfMissingProgdir();
    return nullptr;
  }
  install->dir.reset(gen_read_redirect(progdir, ".redirect_host32"));
  if (!install->dir) {
    // An RTOS install has yet to be told where its tools are.
    if (type != InstallType::Ide && gen_is_rtos_install()) return progdir;
    install->dir.reset(gen_strdup(progdir));
  }
  return install->dir.get();
}

const char* gen_getinstallconfigdir(InstallType type) {
  static bool warned = false;
  Install* install = installOf(type, "gen_getinstallconfigdir(): Unsupported install type", &warned);
  return install ? derivedDir(install->configDir, type, kConfig) : nullptr;
}

const char* gen_getsitedefaultconfigdir(InstallType type) {
  static bool warned = false;
  Install* install = installOf(type, "gen_getsitedefaultconfigdir(): Unsupported install type", &warned);
  return install ? derivedDir(install->defaultsDir, type, kDefaults) : nullptr;
}

const char* gen_getinternalconfigdir() {
  GenPtr<char>& cache = caches().ide.configDir;
  if (!cache) {
    const char* dir = gen_getinstalldir(InstallType::Ide);
    if (dir) cache.reset(gen_path_join(dir, gen_in_build_tree() ? kConfig.inBuildTree : kConfig.installed));
  }
  return cache.get();
}

const char* gen_gettargetdir() { return derivedDir(caches().targetDir, InstallType::Tools, kTarget); }

void gen_reset_config_dirs() {
  gen_set_user_config_dir(nullptr);
  caches().ide.forgetDerivedDirs();
  caches().targetDir.reset();
}

bool gen_is_rtos_install() {
  static const bool isRtos = readMarker(gen_getinstalldir(InstallType::Ide), ".rtos_is_tessaryn") != nullptr;
  return isRtos;
}

bool gen_set_rtos_installdir(const char* dir) {
  if (!gen_is_rtos_install() || !dir) return false;
  Install& tools = caches().tools;
  if (tools.dir) return gen_same_file(tools.dir.get(), dir);

  tools.dir.reset(gen_strdup(dir));
  tools.forgetDerivedDirs();
  caches().secondTools.forgetDerivedDirs();
  return true;
}

bool gen_has_ide_sequence() {
  static const bool present = [] {
    const GenPtr<char> progdir(
        gen_find_program_dir(gen_program_path(), /*searchProgdir=*/false, /*canonical=*/true));
    const GenPtr<char> defaultsDir(placeIn(progdir.get(), kDefaults));
    const GenPtr<char> marker(joinIfKnown(defaultsDir.get(), ".ide_sequence"));
    return marker && gen_path_exists(marker.get());
  }();
  return present;
}

char* gen_read_redirect_tools(const char* dir, bool ignoreEnvironment) {
  const GenPtr<char> line = readMarker(dir, ".redirect_tools");
  if (!line) return nullptr;
  const std::optional<std::string> chosen =
      ignoreEnvironment ? std::nullopt : nameInVariable(gen_redirect_tools_env_name());
  return gen_path_resolve_tilde(dir, chosen ? chosen->c_str() : line.get());
}

char* gen_tools_path(const char* name, const char* dir, bool preferHost64) {
  if (!dir) dir = gen_getinstalldir(InstallType::Tools);
  if (dir && preferHost64) {
    GenPtr<char> path(gen_path_join3(dir, "host64", name));
    if (gen_executable_exists(path.get()) == 1) return path.release();
  }
  return joinIfKnown(dir, name);
}

const char* gen_progdir() { return gen_getprogdir(); }

char* gen_progdir_file(const char* name) { return joinIfKnown(gen_getprogdir(), name); }

const char* gen_progdir_progname() {
  GenPtr<char>& cache = caches().programInProgdir;
  if (!cache) cache.reset(gen_progdir_file(gen_getprogname()));
  return cache.get();
}
