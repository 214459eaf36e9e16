#include "stp_transport/transport/socket_calls.h"

#include <winsock2.h>

#include <cstring>

#include "text/inspect.h"

static_assert(kNoSocket == INVALID_SOCKET);
static_assert(kSocketWouldBlock == WSAEWOULDBLOCK);

namespace {

using AddressSetter = int(WSAAPI*)(SOCKET, const sockaddr*, int);
using AddressGetter = int(WSAAPI*)(SOCKET, sockaddr*, int*);

bool setAddress(AddressSetter call, SOCKET socket, SocketAddress address) {
  sockaddr_in name{};
  name.sin_family = AF_INET;
  name.sin_addr.s_addr = htonl(address.host);
  name.sin_port = htons(address.port);
  return call(socket, reinterpret_cast<const sockaddr*>(&name), sizeof name) == 0;
}

std::optional<SocketAddress> getAddress(AddressGetter call, SOCKET socket) {
  sockaddr_in name{};
  int size = sizeof name;
  if (call(socket, reinterpret_cast<sockaddr*>(&name), &size) != 0) return std::nullopt;
  return SocketAddress{static_cast<uint32_t>(ntohl(name.sin_addr.s_addr)), ntohs(name.sin_port)};
}

void turnOn(SOCKET socket, int level, int option) {
  const BOOL on = TRUE;
  setsockopt(socket, level, option, reinterpret_cast<const char*>(&on), sizeof on);
}

}  // namespace

int os_socket_error() { return WSAGetLastError(); }

SocketHandle os_socket_create() { return socket(AF_INET, SOCK_STREAM, 0); }

SocketHandle os_socket_accept(SocketHandle listener) { return accept(listener, nullptr, nullptr); }

bool os_socket_connect(SocketHandle socket, SocketAddress address) {
  return setAddress(connect, socket, address);
}

bool os_socket_bind(SocketHandle socket, SocketAddress address) { return setAddress(bind, socket, address); }

bool os_socket_listen(SocketHandle socket, int backlog) { return listen(socket, backlog) == 0; }

bool os_socket_shutdown(SocketHandle socket) { return shutdown(socket, SD_BOTH) == 0; }

bool os_socket_close(SocketHandle socket) { return closesocket(socket) == 0; }

void os_socket_set_nonblocking(SocketHandle socket) {
  u_long on = 1;
  ioctlsocket(socket, FIONBIO, &on);
}

void os_socket_set_not_inherited(SocketHandle socket) {
  SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
}

void os_socket_set_reuse_address(SocketHandle socket) { turnOn(socket, SOL_SOCKET, SO_REUSEADDR); }

void os_socket_set_no_delay(SocketHandle socket) { turnOn(socket, IPPROTO_TCP, TCP_NODELAY); }

int os_socket_send(SocketHandle socket, std::span<const char> bytes) {
  return send(socket, bytes.data(), static_cast<int>(bytes.size()), 0);
}

int os_socket_receive(SocketHandle socket, std::span<char> room) {
  return recv(socket, room.data(), static_cast<int>(room.size()), 0);
}

std::optional<SocketAddress> os_socket_local_address(SocketHandle socket) {
  return getAddress(getsockname, socket);
}

std::optional<SocketAddress> os_socket_peer_address(SocketHandle socket) {
  return getAddress(getpeername, socket);
}

std::optional<uint32_t> os_parse_host(const char* dotted) {
  const unsigned long host = inet_addr(dotted);
  if (host == INADDR_NONE) return std::nullopt;
  return ntohl(host);
}

std::optional<uint32_t> os_look_up_host(const char* name) {
  const hostent* entry = gethostbyname(name);
  if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) return std::nullopt;
  uint32_t host;
  std::memcpy(&host, entry->h_addr_list[0], sizeof host);
  return ntohl(host);
}

std::string os_format_host(uint32_t host) {
  in_addr address{};
  address.s_addr = htonl(host);
  const char* dotted = inet_ntoa(address);
  return orEmpty(dotted);
}
