/*
 * Asks the system for its version once and answers from that one record: the version tests compare
 * its numbers, and windowsName looks the name up in a table. Since windowsName takes the numbers
 * as arguments, it serves other versions too. Wine is told by a function in NTDLL instead. When
 * the system gives no version, the version tests are false and the name is plain "Windows".
 */
#include "system/platform/windows_version.h"

#include <windows.h>

#include <algorithm>
#include <tuple>

#include "system/platform/system_function.h"
#include "text/copy.h"

namespace {

struct VersionWord {
  uint32_t platform;
  uint32_t major;
  uint32_t minor;
  const char* word;
};

constexpr uint32_t kAnyMinor = UINT32_MAX;

// The first row that fits wins, so 4.0 must stand before the row for any other 4.x: 4.10 passes
// over "95" and gives "98".
constexpr VersionWord kVersionWords[] = {
    {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "95"},    {VER_PLATFORM_WIN32_WINDOWS, 4, kAnyMinor, "98"},
    {VER_PLATFORM_WIN32_NT, 4, kAnyMinor, "NT"}, {VER_PLATFORM_WIN32_NT, 5, 0, "2000"},
    {VER_PLATFORM_WIN32_NT, 5, 1, "XP"},         {VER_PLATFORM_WIN32_NT, 5, 2, "Server2003"},
    {VER_PLATFORM_WIN32_NT, 6, 0, "Vista"},      {VER_PLATFORM_WIN32_NT, 6, 1, "7"},
};

// All zero when the system does not tell.
const OSVERSIONINFOA& systemVersion() {
  static const OSVERSIONINFOA version = [] {
    OSVERSIONINFOA info{};
    // GetVersionExA fails unless the size is set beforehand.
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExA(&info) ? info : OSVERSIONINFOA{};
  }();
  return version;
}

bool isNtOrLater(DWORD major, DWORD minor) {
  const OSVERSIONINFOA& version = systemVersion();
  // The platform is compared first, so Windows 98 ranks below NT 4 whatever its minor number.
  return std::tuple(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion) >=
         std::tuple(DWORD{VER_PLATFORM_WIN32_NT}, major, minor);
}

}  // namespace

bool gen_is_win98() {
  const OSVERSIONINFOA& version = systemVersion();
  return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version.dwMajorVersion == 4 &&
         version.dwMinorVersion != 0;
}

bool gen_is_winxp_or_later() { return isNtOrLater(5, 1); }

bool gen_is_vista_or_later() { return isNtOrLater(6, 0); }

// To a program whose manifest does not name them, later versions also call themselves 6.2, which
// still passes here.
bool gen_is_win8_or_later() { return isNtOrLater(6, 2); }

bool runsUnderWine() { return systemFunctionAddress("NTDLL", "wine_get_version") != nullptr; }

const char* gen_os_name(int index) {
  static const char* names[2];
  if (index != 0 && index != 1) return nullptr;
  if (!names[index]) {
    const OSVERSIONINFOA& version = systemVersion();
    names[index] = newText(windowsName(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion,
                                       version.szCSDVersion));
  }
  return names[index];
}

std::string windowsName(uint32_t platform, uint32_t major, uint32_t minor, std::string_view servicePack) {
  const VersionWord* known = std::ranges::find_if(kVersionWords, [=](const VersionWord& row) {
    return row.platform == platform && row.major == major && (row.minor == minor || row.minor == kAnyMinor);
  });
  std::string name = "Windows";
  // Versions without a row, such as 6.2, keep the bare "Windows".
  if (known != std::end(kVersionWords)) name.append(" ").append(known->word);
  if (!servicePack.empty()) name.append(" ").append(servicePack);
  return name;
}
