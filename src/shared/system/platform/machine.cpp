#include "system/platform/machine.h"

#include <windows.h>

#include <iterator>
#include <string>
#include <string_view>

#include "core/os.h"
#include "system/platform/system_path.h"
#include "text/characters.h"

namespace {

// "X:\" or "\\server\share\" of a full directory path; empty when it begins with neither.
std::wstring volumeRoot(std::wstring_view dir) {
  if (dir.size() >= 3 && isLetterAscii(dir[0]) && dir[1] == ':') return std::wstring(dir.substr(0, 3));
  if (!dir.starts_with(L"\\\\")) return {};
  const size_t serverEnd = dir.find('\\', 2);
  if (serverEnd == std::wstring_view::npos) return {};
  const size_t shareEnd = dir.find('\\', serverEnd + 1);
  return shareEnd == std::wstring_view::npos ? std::wstring() : std::wstring(dir.substr(0, shareEnd + 1));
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

// Asks in the system's characters throughout: a look-alike for a character of a share's name, as the ANSI
// calls give it, could name another share.
bool gen_is_mvfs(const char* path) {
  constexpr size_t kMaxFullPathLength = 1024;
  if (!path) return false;
  const std::wstring fullPath = systemFullPath(os_ansi_to_wide(path));
  const size_t fileName = fullPath.rfind('\\') + 1;
  if (fullPath.empty() || fullPath.size() > kMaxFullPathLength || fileName == fullPath.size()) return false;

  const std::wstring root = volumeRoot(std::wstring_view(fullPath).substr(0, fileName));
  wchar_t fileSystem[MAX_PATH + 1];
  return !root.empty() &&
         GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                               std::size(fileSystem)) &&
         std::wstring_view(fileSystem) == L"MVFS";
}
