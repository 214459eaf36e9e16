#include "system/machine_name.h"

#include <winsock2.h>

#include <cstring>

#include "core/scoped.h"
#include "text/copy.h"

namespace {

class SocketLayer : Pinned {
 public:
  SocketLayer() {
    WSADATA data;
    _started = WSAStartup(MAKEWORD(1, 1), &data) == 0;
  }
  ~SocketLayer() {
    if (_started) WSACleanup();
  }

 private:
  bool _started;
};

struct VersionWord {
  uint32_t platform;
  uint32_t major;
  uint32_t minor;
  const char* word;
};

constexpr uint32_t kAnyMinor = UINT32_MAX;

constexpr VersionWord kVersionWords[] = {
    {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "95"},    {VER_PLATFORM_WIN32_WINDOWS, 4, kAnyMinor, "98"},
    {VER_PLATFORM_WIN32_NT, 4, kAnyMinor, "NT"}, {VER_PLATFORM_WIN32_NT, 5, 0, "2000"},
    {VER_PLATFORM_WIN32_NT, 5, 1, "XP"},         {VER_PLATFORM_WIN32_NT, 5, 2, "Server2003"},
    {VER_PLATFORM_WIN32_NT, 6, 0, "Vista"},      {VER_PLATFORM_WIN32_NT, 6, 1, "7"},
};

}  // namespace

const char* gen_short_hostname() {
  static char name[256];
  if (*name) return name;
  const SocketLayer sockets;
  if (gethostname(name, sizeof name) != 0) *name = '\0';
  return name;
}

const char* gen_hostname(bool useCache) {
  static char name[1024];
  if (useCache && *name) return name;
  strcpy(name, gen_short_hostname());
  if (strchr(name, '.')) return name;

  const SocketLayer sockets;
  const hostent* host = gethostbyname(name);
  if (host && host->h_name && strlen(host->h_name) < sizeof name) strcpy(name, host->h_name);
  return name;
}

const char* gen_os_name(int index) {
  static const char* names[2];
  if (index != 0 && index != 1) return nullptr;
  if (names[index]) return names[index];

  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) version = {};
  names[index] = newText(windowsName(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion,
                                     version.szCSDVersion));
  return names[index];
}

std::string windowsName(uint32_t platform, uint32_t major, uint32_t minor, std::string_view servicePack) {
  std::string name = "Windows";
  for (const VersionWord& row : kVersionWords) {
    if (row.platform != platform || row.major != major || (row.minor != minor && row.minor != kAnyMinor))
      continue;
    name.append(" ").append(row.word);
    break;
  }
  if (!servicePack.empty()) name.append(" ").append(servicePack);
  return name;
}
