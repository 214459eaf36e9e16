// Natively only direct connections run, so the socket calls that they share code with just fail.
#include "stp_transport/transport/socket_calls.h"

#include "system/platform/socket_layer.h"

SocketLayer::SocketLayer(Version) { _started = false; }

SocketLayer::~SocketLayer() = default;

int os_socket_error() {
  constexpr int kNotInitialised = 10093;
  return kNotInitialised;
}

bool os_socket_shutdown(SocketHandle) { return false; }

bool os_socket_close(SocketHandle) { return false; }

int os_socket_send(SocketHandle, std::span<const char>) { return -1; }

int os_socket_receive(SocketHandle, std::span<char>) { return -1; }
