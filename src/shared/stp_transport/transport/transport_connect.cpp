// Making and ending socket connections, and their addresses.
#include <cstdio>
#include <optional>
#include <utility>

#include "core/format.h"
#include "core/messages.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "stp_transport/transport/socket_errors.h"
#include "stp_transport/transport/stp_transport.h"
#include "system/platform/machine_name.h"

namespace {

constexpr int kListenBacklog = 5;

bool isPort(int number) { return std::in_range<uint16_t>(number); }

std::optional<uint32_t> resolveHost(const char* host) {
  if (!host) return std::nullopt;
  const std::optional<uint32_t> dotted = os_parse_host(host);
  return dotted ? dotted : os_look_up_host(host);
}

void setOptions(SocketHandle socket) {
  os_socket_set_not_inherited(socket);
  os_socket_set_reuse_address(socket);
  os_socket_set_no_delay(socket);
}

SocketHandle succeed(SocketHandle socket, STPStatus* status) {
  STPStatus().copyTo(status);
  return socket;
}

// Closes the socket that was being made, if there is one.
SocketHandle giveUp(SocketHandle socket, const char* message, STPStatus* status) {
  if (socket != kNoSocket) os_socket_close(socket);
  STPStatus{message, STPCode::Failed}.copyTo(status);
  return 0;
}

void printFailure(const char* format, SocketHandle socket, int error) {
  if (const char* program = gen_getprogname()) gen_fprintf(stderr, "%s: ", program);
  gen_fprintf(stderr, format, static_cast<int>(socket), error);
}

const char* addressText(std::string& cache, bool useCache, SocketHandle socket,
                        std::optional<SocketAddress> (*query)(SocketHandle)) {
  if (socket == kNoSocket) return nullptr;
  if (!useCache || cache.empty()) {
    const std::optional<SocketAddress> address = query(socket);
    if (!address) return nullptr;
    cache = os_format_host(address->host);
  }
  return cache.c_str();
}

std::string ownHostAddress() {
  const char* name = gen_hostname(/*useCache=*/true);
  const std::optional<uint32_t> host = resolveHost(name);
  return host ? os_format_host(*host) : name;
}

}  // namespace

bool STPTransport::requireClosed(const char* whenConnected, const char* whenListening) {
  resetStatus();
  if (!isClosed()) fail(STPCode::WrongState, _connected ? whenConnected : whenListening);
  return _status.ok();
}

void STPTransport::connect(const char* host, int port, STPStatus* status) {
  if (requireClosed("[connect]: Already connected", "[connect]: Already listening as server")) {
    const SocketHandle socket = connectToServer(host, port, &_status);
    if (_status.ok()) bindFD(socket, nullptr);
  }
  _status.copyTo(status);
}

SocketHandle STPTransport::connectToServer(const char* host, int port, STPStatus* status) {
  const std::optional<uint32_t> address = resolveHost(host);
  if (!address) return giveUp(kNoSocket, "[connectToServer]: Unable to resolve host", status);
  if (!isPort(port)) return giveUp(kNoSocket, connectErrorText(0), status);

  const SocketHandle socket = os_socket_create();
  if (socket == kNoSocket || !os_socket_connect(socket, {*address, static_cast<uint16_t>(port)})) {
    return giveUp(socket, connectErrorText(os_socket_error()), status);
  }
  os_socket_set_nonblocking(socket);
  setOptions(socket);
  return succeed(socket, status);
}

void STPTransport::bindFD(SocketHandle socket, STPStatus* status) {
  if (requireClosed("[bindFD]: Already bound", "[bindFD]: Already listening")) {
    _socket = socket;
    _connected = true;
  }
  _status.copyTo(status);
}

SocketHandle STPTransport::getListenSocket(int port, STPStatus* status, bool loopbackOnly) {
  const SocketHandle socket = os_socket_create();
  if (socket == kNoSocket) {
    return giveUp(socket, "[STPTransport::getListenSocket]: Could not create listen socket", status);
  }
  setOptions(socket);
  const uint32_t host = loopbackOnly ? SocketAddress::kLoopbackHost : SocketAddress::kAnyHost;
  if (!isPort(port) || !os_socket_bind(socket, {host, static_cast<uint16_t>(port)})) {
    return giveUp(socket, "[STPTransport::getListenSocket]: Could not bind to port.", status);
  }
  if (!os_socket_listen(socket, kListenBacklog)) {
    return giveUp(socket, "[STPTransport::getListenSocket]: Could not listen on socket", status);
  }
  return succeed(socket, status);
}

SocketHandle STPTransport::getListenSocket(int* port, STPStatus* status, bool loopbackOnly) {
  const SocketHandle socket = getListenSocket(0, status, loopbackOnly);
  if (socket == 0) return 0;
  const std::optional<SocketAddress> address = os_socket_local_address(socket);
  if (!address) return giveUp(socket, "[STPTransport::getListenSocket] Failed to getsockname.", status);
  *port = address->port;
  return socket;
}

void STPTransport::listen(int port, RetryHandler* retry, STPStatus* status) {
  const RefPtr<STPTransport> keepAlive(this);
  if (requireClosed("[listen]: Already connected", "[listen]: Already listening as server")) {
    const SocketHandle listenSocket = getListenSocket(port, &_status, /*loopbackOnly=*/false);
    if (_status.ok()) listenOnFD(listenSocket, /*closeListen=*/true, retry, nullptr);
  }
  _status.copyTo(status);
}

void STPTransport::listenAndServe(int port, STPStatus* status) {
  const RefPtr<STPTransport> keepAlive(this);
  listen(port, nullptr, nullptr);
  while (_status.ok() && _connected) serviceOnce(kWaitStepMs);
  _status.copyTo(status);
}

void STPTransport::listenOnFD(SocketHandle listenSocket, bool closeListen, RetryHandler* retry,
                              STPStatus* status) {
  const RefPtr<STPTransport> keepAlive(this);
  startListenOnFD(listenSocket, nullptr);
  if (_status.ok()) {
    // A listener of the event loop may have accepted the client inside the step.
    waitUntil(retry, [&] { return _connected || tryAccept(closeListen, nullptr) || !_status.ok(); });
    if (_status.ok() && !_connected) fail(STPCode::TimedOut, "[listenOnFD]: timed out waiting for client");
  }
  _status.copyTo(status);
}

void STPTransport::startListenOnFD(SocketHandle listenSocket, STPStatus* status) {
  if (requireClosed("[startListenOnFD]: Already connected",
                    "[startListenOnFD]: Already listening as server")) {
    _listening = true;
    _listenSocket = listenSocket;
    _acceptPending = false;
  }
  _status.copyTo(status);
}

bool STPTransport::tryAccept(bool closeListen, STPStatus* status) {
  resetStatus();
  if (_connected) {
    fail(STPCode::WrongState, "[tryAccept]: Already connected");
  } else if (!_listening) {
    fail(STPCode::WrongState, "[tryAccept]: Not listening as server");
  } else if (_acceptPending) {
    _listening = _acceptPending = false;
    const SocketHandle listenSocket = std::exchange(_listenSocket, kNoSocket);
    const SocketHandle client = acceptClient(listenSocket, /*closeListen=*/false, &_status);
    if (closeListen) closeListenSocket(listenSocket, nullptr);
    if (_status.ok()) bindFD(client, nullptr);
  }
  _status.copyTo(status);
  return _status.ok() && _connected;
}

SocketHandle STPTransport::acceptClient(SocketHandle listenSocket, bool closeListen, STPStatus* status) {
  const SocketHandle client = os_socket_accept(listenSocket);
  if (client == kNoSocket) {
    STPStatus{"[acceptClient]: Could not accept", STPCode::Failed}.copyTo(status);
    return kNoSocket;
  }
  if (closeListen) closeListenSocket(listenSocket, nullptr);
  os_socket_set_nonblocking(client);
  setOptions(client);
  return succeed(client, status);
}

void STPTransport::closeListenSocket(SocketHandle listenSocket, STPStatus* status) {
  closeSocket(listenSocket, /*withoutShutdown=*/true);
  STPStatus().copyTo(status);
}

void STPTransport::closeSocket(SocketHandle socket, bool withoutShutdown) {
  if (!withoutShutdown && !os_socket_shutdown(socket)) {
    const int error = os_socket_error();
    if (!meansNoConnection(error)) {
      printFailure("shutdown of socket %d failed with error: %d\n", socket, error);
    }
  }
  if (!os_socket_close(socket)) {
    printFailure("close of socket %d failed with error: %d\n", socket, os_socket_error());
  }
}

const char* STPTransport::getPeerAddress(bool useCache) {
  return addressText(_peerAddress, useCache, _socket, os_socket_peer_address);
}

const char* STPTransport::getLocalAddress(bool useCache) {
  return addressText(_localAddress, useCache, _socket, os_socket_local_address);
}

const char* STPTransport::getPeerHostAddress(bool useCache) {
  if (!useCache || _peerHostAddress.empty()) {
    if (!getPeerAddress(useCache)) return nullptr;
    _peerHostAddress = _peerAddress == "127.0.0.1" ? ownHostAddress() : _peerAddress;
  }
  return _peerHostAddress.c_str();
}
