// What a user of the router client implements to hear that something has ended. Its creator owns a listener.
#pragma once

#include "libcxxutil/containers/ref_ptr.h"
#include "stp_transport/endpoint/stp_specclass.h"

class ServiceRouter_Proxy;

// Is told of every connection that dies, and keeps the one that it watches alive.
class ConnectionDiedListener {
 public:
  explicit ConnectionDiedListener(STPSpecClass* connection) : _connection(connection) {}
  virtual ~ConnectionDiedListener() = default;

  STPSpecClass* connection() const { return _connection.get(); }

  virtual void connectionDied(STPSpecClass* /*connection*/) {}

  // True has the client forget the listener once it has been told of its own connection.
  virtual bool removeAfterNotify() { return false; }

 private:
  const RefPtr<STPSpecClass> _connection;
};

class SRProxyShutdownListener {
 public:
  SRProxyShutdownListener() = default;
  explicit SRProxyShutdownListener(void* userData) : _userData(userData) {}
  virtual ~SRProxyShutdownListener() = default;

  virtual void proxyShutdown(ServiceRouter_Proxy* client) = 0;

  void* userData() const { return _userData; }

 private:
  void* _userData = nullptr;
};
