#include "system/platform/machine_name.h"

#include <winsock2.h>

#include <cstring>

#include "system/platform/socket_layer.h"

const char* gen_short_hostname() {
  static char name[256];
  if (*name) return name;
  const SocketLayer sockets(SocketLayer::Version::V1_1);
  if (gethostname(name, sizeof name) != 0) *name = '\0';
  return name;
}

const char* gen_hostname(bool useCache) {
  static char name[1024];
  if (useCache && *name) return name;
  std::strcpy(name, gen_short_hostname());
  if (std::strchr(name, '.')) return name;

  const SocketLayer sockets(SocketLayer::Version::V1_1);
  const hostent* host = gethostbyname(name);
  if (host && host->h_name && std::strlen(host->h_name) < sizeof name) std::strcpy(name, host->h_name);
  return name;
}
