// The functions of full_path.h that ask Windows for the current folder and the full form of a path.
#include <cstring>
#include <string>

#include "core/exit.h"

#include "system/files/full_path.h"
#include "system/files/user.h"
#include "system/platform/system_path.h"
#include "text/characters.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/path_components.h"

namespace {

constexpr size_t kMaxFullPathLength = 1023;
constexpr size_t kMaxCwdLength = 4096;

char cachedCwd[kMaxCwdLength + 1];

std::string comparableForm(const char* path) {
  std::string full = systemFullPath(path);
  if (endsInSeparator(full)) full.pop_back();
  return full;
}

}  // namespace

const char* gen_getcwd() {
  if (*cachedCwd) return cachedCwd;
  if (const std::optional<std::string> dir = systemCurrentDirectory(); dir && dir->size() <= kMaxCwdLength) {
    return std::strcpy(cachedCwd, dir->c_str());
  }
  const char* substitute = gen_appdata_dir();
  if (!substitute || std::strlen(substitute) > kMaxCwdLength) {
    gen_message_exit(kFailureExitCode, "Could not get current working directory.");
  }
  return std::strcpy(cachedCwd, substitute);
}

void gen_reset_cwd() { *cachedCwd = '\0'; }

char* gen_fullpath(const char* path) {
  if (!path) return nullptr;
  std::string full = systemFullPath(path);
  if (full.empty() || full.size() > kMaxFullPathLength) return gen_strdup(path);
  if (full.size() > 2 && hasDrive(full.c_str())) full[0] = toUpperAscii(full[0]);
  return newText(full);
}

bool gen_same_path(const char* a, const char* b) {
  if (gen_strequal(a, b)) return true;
  if (!a || !b) return false;
  const std::string full = comparableForm(a);
  return !full.empty() && gen_strequal(full.c_str(), comparableForm(b).c_str());
}

bool gen_same_file_fast(const char* a, const char* b) {
  const char* nameA = gen_path_basename(a);
  const char* nameB = gen_path_basename(b);
  if (!isNullOrEmpty(nameA) && !isNullOrEmpty(nameB) && !gen_strequal(nameA, nameB)) return false;
  return gen_same_path(a, b);
}
