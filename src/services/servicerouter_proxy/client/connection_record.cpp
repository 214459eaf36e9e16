#include "servicerouter_proxy/client/connection_record.h"

#include <utility>

ServiceConnectionRecord::ServiceConnectionRecord(STPSpecClass* connection, int pluginId, bool incoming,
                                                 DirectListenerRef directListener)
    : _connection(connection),
      _pluginId(pluginId),
      _incoming(incoming),
      _directListener(std::move(directListener)) {}

ServiceConnectionRecord::ServiceConnectionRecord(
    STPSpecClass* connection, std::unique_ptr<SharedObjectConnection> sharedObjectConnection)
    : _connection(connection), _sharedObjectConnection(std::move(sharedObjectConnection)) {}

ServiceConnectionRecord::~ServiceConnectionRecord() {
  if (_directListener) _directListener->getTransport()->close();

  // A closed transport delivers nothing more, so what it holds would keep the endpoint alive for ever.
  const STPTransport* transport = _connection->transport();
  if (transport && transport->isClosed()) _connection->discardHeldMessages();
}
