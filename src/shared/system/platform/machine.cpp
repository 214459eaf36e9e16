#include "system/platform/machine.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "text/compare.h"
#include "text/path_components.h"

namespace {

// "X:\" or "\\server\share\" of a full directory path; empty when it begins with neither.
std::string volumeRoot(std::string_view dir) {
  if (dir.size() >= 3 && hasDrive(dir.data())) return std::string(dir.substr(0, 3));
  if (!dir.starts_with("\\\\")) return {};
  const size_t serverEnd = dir.find('\\', 2);
  if (serverEnd == std::string_view::npos) return {};
  const size_t shareEnd = dir.find('\\', serverEnd + 1);
  return shareEnd == std::string_view::npos ? std::string() : std::string(dir.substr(0, shareEnd + 1));
}

}  // namespace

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
