#include "servicerouter_proxy/client/direct_connect_listener.h"

#include "core/exit.h"
#include "libcxxutil/events/system_waits.h"
#include "servicerouter_proxy/client/servicerouter_proxy.h"
#include "text/inspect.h"

namespace {

void logAccept(STPLog& log, const STPSpecClass* originator, bool accepted, const STPStatus& status) {
  const STPLogLine line(log, originator, /*sending=*/false);
  log.append(accepted ? "Accepted direct connection" : "Failed to accept direct connection");
  if (!status.ok()) log.printf(": Error code %d", static_cast<int>(status.code));
  if (!isNullOrEmpty(status.message)) log.printf(": %s", status.message);
  log.append(".\n");
}

}  // namespace

DirectConnect_STPSocketListener::~DirectConnect_STPSocketListener() {
  if (refCount() != 0) {
    gen_message_exit(kFailureExitCode, "Improper use of reference counting on DirectConnect object.\n");
  }
}

DirectListenerRef DirectConnect_STPSocketListener::listen(const ServiceRouter_Proxy* client, int* port) {
  const auto transport = RefPtr<STPTransport>::adopt(new STPTransport);
  STPStatus status;
  // The router tells the peer our address, and that peer may be on another machine.
  const SocketHandle socket = STPTransport::getListenSocket(port, &status, /*loopbackOnly=*/false);
  if (!status.ok()) return nullptr;
  transport->startListenOnFD(socket, nullptr);
  return DirectListenerRef::adopt(new DirectConnect_STPSocketListener(transport.get(), client));
}

DirectListenerRef DirectConnect_STPSocketListener::connect(const ServiceRouter_Proxy* client,
                                                           const char* host, int port) {
  const auto transport = RefPtr<STPTransport>::adopt(new STPTransport);
  transport->connect(host, port, nullptr);
  if (!transport->isConnected()) return nullptr;
  return DirectListenerRef::adopt(new DirectConnect_STPSocketListener(transport.get(), client));
}

void DirectConnect_STPSocketListener::acceptWaitingPeer() {
  SocketWatch watch[] = {{getSocket(), kSelectRead}};
  if (getTransport()->isListening() && selectSockets(watch, 0) && watch[0].ready) onReadable();
}

void DirectConnect_STPSocketListener::onReadable() {
  const DirectListenerRef keepAlive(this);  // a handler may drop the connection
  getTransport()->handleRead();
  if (!getTransport()->isListening()) return;

  STPStatus status;
  const bool accepted = getTransport()->tryAccept(/*closeListen=*/true, &status);
  if (STPLog* log = _client->getLog()) logAccept(*log, _client, accepted, status);
}
