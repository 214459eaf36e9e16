#pragma once

#include "libcxxutil/containers/ref_counted.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "stp_transport/transport/stp_socket_listener.h"

class ServiceRouter_Proxy;

// Drives the transport of a connection that runs straight between two plugins, and accepts the peer while
// that transport is listening. It reports on the present log of `client`, which owns it and so outlives it.
class DirectConnect_STPSocketListener : public STPSocketListener, public RefCounted {
 public:
  // The creator holds the first reference.
  DirectConnect_STPSocketListener(STPTransport* transport, const ServiceRouter_Proxy* client)
      : STPSocketListener(transport), _client(client) {}

  // Ends the process while references are left.
  ~DirectConnect_STPSocketListener() override;

  // A listener on a new transport, or null. The first listens on a port of the system's choice and stores it.
  static RefPtr<DirectConnect_STPSocketListener> listen(const ServiceRouter_Proxy* client, int* port);
  static RefPtr<DirectConnect_STPSocketListener> connect(const ServiceRouter_Proxy* client, const char* host,
                                                         int port);

  // Accepts a peer that the event loop has not noticed yet.
  void acceptWaitingPeer();

  void onReadable() override;

 private:
  const ServiceRouter_Proxy* const _client;
};

using DirectListenerRef = RefPtr<DirectConnect_STPSocketListener>;
