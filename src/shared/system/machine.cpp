#include "system/machine.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <tuple>

#include "system/environment.h"
#include "system/gen_switch.h"
#include "text/characters.h"
#include "text/compare.h"
#include "text/numbers.h"

namespace {

DEFINE_GSWITCH(HostProcessorsEnvVariable, true);

// All zero when the system does not tell.
const OSVERSIONINFOA& systemVersion() {
  static const OSVERSIONINFOA version = [] {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExA(&info) ? info : OSVERSIONINFOA{};
  }();
  return version;
}

bool isNtOrLater(DWORD major, DWORD minor) {
  const OSVERSIONINFOA& version = systemVersion();
  return std::tuple(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion) >=
         std::tuple(DWORD{VER_PLATFORM_WIN32_NT}, major, minor);
}

// "X:\" or "\\server\share\" of a full directory path; empty when it begins with neither.
std::string volumeRoot(std::string_view dir) {
  if (dir.size() >= 3 && isLetterAscii(dir[0]) && dir[1] == ':') return std::string(dir.substr(0, 3));
  if (!dir.starts_with("\\\\")) return {};
  const size_t serverEnd = dir.find('\\', 2);
  const size_t shareEnd = serverEnd == dir.npos ? dir.npos : dir.find('\\', serverEnd + 1);
  return shareEnd == dir.npos ? std::string() : std::string(dir.substr(0, shareEnd + 1));
}

}  // namespace

int gen_host_processors() {
  if (gen_switch_value(&HostProcessorsEnvVariable)) {
    const int64_t count = gen_strtoll(gen_getenv("QEL_NUM_HOST_PROCESSORS", ""), nullptr, 0);
    if (count > 0 && count <= INT32_MAX) return static_cast<int>(count);
  }
  SYSTEM_INFO info;
  GetNativeSystemInfo(&info);
  return static_cast<int>(info.dwNumberOfProcessors);
}

size_t gen_total_memory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

uint64_t gen_disk_free(const char* path) {
  ULARGE_INTEGER available;
  return GetDiskFreeSpaceExA(path, &available, nullptr, nullptr) ? available.QuadPart : 0;
}

bool gen_is_mvfs(const char* path) {
  if (!path) return false;
  char fullPath[1024 + 1];
  char* fileName = nullptr;
  const DWORD length = GetFullPathNameA(path, sizeof fullPath, fullPath, &fileName);
  if (length == 0 || length >= sizeof fullPath || !fileName) return false;

  const std::string root = volumeRoot({fullPath, fileName});
  char fileSystem[MAX_PATH + 1];
  return !root.empty() &&
         GetVolumeInformationA(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                               sizeof fileSystem) &&
         gen_streq(fileSystem, "MVFS");
}

bool gen_is_win98() {
  const OSVERSIONINFOA& version = systemVersion();
  return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version.dwMajorVersion == 4 &&
         version.dwMinorVersion != 0;
}

bool gen_is_winxp_or_later() { return isNtOrLater(5, 1); }

bool gen_is_vista_or_later() { return isNtOrLater(6, 0); }

bool gen_is_win8_or_later() { return isNtOrLater(6, 2); }
