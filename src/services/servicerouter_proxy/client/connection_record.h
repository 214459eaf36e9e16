#pragma once

#include <memory>

#include "core/scoped.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "servicerouter_proxy/client/direct_connect_listener.h"
#include "servicerouter_proxy/shared_object_connection.h"
#include "stp_transport/endpoint/stp_specclass.h"

constexpr int kNoPlugin = -1;

// One service connection of the router client, with what carries it when that is not the router's transport:
// a loaded library or a socket of its own. Either ends with the record.
class ServiceConnectionRecord : Pinned {
 public:
  ServiceConnectionRecord(STPSpecClass* connection, int pluginId, bool incoming,
                          DirectListenerRef directListener);
  ServiceConnectionRecord(STPSpecClass* connection,
                          std::unique_ptr<SharedObjectConnection> sharedObjectConnection);
  ~ServiceConnectionRecord();

  STPSpecClass* connection() const { return _connection.get(); }

  // Of the peer; kNoPlugin for a library.
  int pluginId() const { return _pluginId; }

  // Whether the peer has asked for the connection.
  bool incoming() const { return _incoming; }

  bool sharedObject() const { return _sharedObjectConnection != nullptr; }
  SharedObjectConnection* sharedObjectConnection() const { return _sharedObjectConnection.get(); }
  DirectConnect_STPSocketListener* directListener() const { return _directListener.get(); }

 private:
  const RefPtr<STPSpecClass> _connection;
  const int _pluginId = kNoPlugin;
  const bool _incoming = false;
  const std::unique_ptr<SharedObjectConnection> _sharedObjectConnection;
  const DirectListenerRef _directListener;
};
