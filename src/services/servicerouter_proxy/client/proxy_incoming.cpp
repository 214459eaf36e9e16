// The connections that other plugins, or this one, ask of this process's services.
#include <utility>

#include "servicerouter_proxy/client/servicerouter_proxy.h"

void ServiceRouter_Proxy::msg_ConnectionRequestedEvent(int requesting_plugin_id, int requesting_plugin_pid,
                                                       int serviceRN, int remoteRN,
                                                       SRStringArray name_value_pairs, bool direct_connect,
                                                       int direct_connect_port,
                                                       const char* direct_connect_addr) {
  const auto answer = [&](bool accept) {
    send_ConnectionAcceptedEvent(serviceRN, remoteRN, accept, /*wait=*/false, nullptr, nullptr);
  };
  const auto offered = _rn_factories.find(serviceRN);
  if (requesting_plugin_id == kNoPlugin || offered == _rn_factories.end()) return answer(false);
  ServiceFactory* factory = offered->second;

  DirectListenerRef listener;
  if (direct_connect) {
    listener = DirectConnect_STPSocketListener::connect(this, direct_connect_addr, direct_connect_port);
    if (!listener) return answer(false);
  }
  const auto endpoint = RefPtr<STPSpecClass>::adopt(
      factory->createService(listener ? listener->getTransport() : transport(), serviceRN, remoteRN));
  if (!endpoint) return answer(false);

  lendLog(*endpoint);
  endpoint->setTraceId(requesting_plugin_pid);
  answer(true);
  _incoming_connections.push_back(std::make_shared<ServiceConnectionRecord>(
      endpoint.get(), requesting_plugin_id, /*incoming=*/true, std::move(listener)));

  for (auto pairs = name_value_pairs.elements(); pairs.size() >= 2; pairs = pairs.subspan(2)) {
    if (pairs[0] && pairs[1]) cacheValue(requesting_plugin_id, pairs[0], pairs[1]);
  }
  if (requesting_plugin_id == _plugin_id) {
    endpoint->negotiateLocal(nullptr);
    finishIncomingConnection(endpoint.get(), factory);
  } else {
    _negotiator->add(endpoint.get(), factory);
  }
}

// The connection may have been dropped before this, or be dropped while the factory is told.
void ServiceRouter_Proxy::finishIncomingConnection(STPSpecClass* endpoint, ServiceFactory* factory) {
  factory->connectionDone(endpoint);
  _service_connected = true;
  const RecordPtr record = recordOf(endpoint);
  if (!record) return;
  if (endpoint->isConnectionDown()) {
    removeRecord(record);
  } else {
    std::erase(_incoming_connections, record);
    _connections.push_back(record);
    ++_num_accepted_connections;
  }
}
