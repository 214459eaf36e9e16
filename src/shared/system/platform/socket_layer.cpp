#include "system/platform/socket_layer.h"

#include <winsock2.h>

SocketLayer::SocketLayer(Version version) {
  WSADATA unused;
  _started = WSAStartup(static_cast<WORD>(version), &unused) == 0;
}

SocketLayer::~SocketLayer() {
  if (_started) WSACleanup();
}
