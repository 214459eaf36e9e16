// The transport's Winsock calls for IPv4 TCP, one to one and without any policy. After a failure
// os_socket_error() tells the reason.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "system/platform/socket_layer.h"

constexpr int kSocketWouldBlock = 10035;

// Both numbers are in the machine's byte order.
struct SocketAddress {
  static constexpr uint32_t kAnyHost = 0;
  static constexpr uint32_t kLoopbackHost = 0x7f000001;

  uint32_t host = kAnyHost;
  uint16_t port = 0;
};

int os_socket_error();

// Return kNoSocket on failure.
SocketHandle os_socket_create();
SocketHandle os_socket_accept(SocketHandle listener);

bool os_socket_connect(SocketHandle socket, SocketAddress address);
bool os_socket_bind(SocketHandle socket, SocketAddress address);
bool os_socket_listen(SocketHandle socket, int backlog);
bool os_socket_shutdown(SocketHandle socket);  // both directions
bool os_socket_close(SocketHandle socket);

void os_socket_set_nonblocking(SocketHandle socket);
void os_socket_set_not_inherited(SocketHandle socket);
void os_socket_set_reuse_address(SocketHandle socket);
void os_socket_set_no_delay(SocketHandle socket);

// Return the number of bytes moved, 0 when the peer has closed, or -1.
int os_socket_send(SocketHandle socket, std::span<const char> bytes);
int os_socket_receive(SocketHandle socket, std::span<char> room);

std::optional<SocketAddress> os_socket_local_address(SocketHandle socket);
std::optional<SocketAddress> os_socket_peer_address(SocketHandle socket);

// A host's number from its dotted text, the first one that its name resolves to, and the dotted text again.
std::optional<uint32_t> os_parse_host(const char* dotted);
std::optional<uint32_t> os_look_up_host(const char* name);
std::string os_format_host(uint32_t host);
