// Looking service connections up, and ending them.
#include "servicerouter_proxy/client/servicerouter_proxy.h"

int ServiceRouter_Proxy::numServiceConnections() const {
  return static_cast<int>(_connections.size() + _incoming_connections.size());
}

int ServiceRouter_Proxy::pluginIdOfConnection(const STPSpecClass* endpoint) const {
  const RecordPtr record = recordOf(endpoint);
  return record ? record->pluginId() : kNoPlugin;
}

STPSpecClass* ServiceRouter_Proxy::connectionOfPlugin(int pluginId) const {
  const RecordPtr record = findRecord([&](const auto& other) { return other.pluginId() == pluginId; });
  return record ? record->connection() : nullptr;
}

bool ServiceRouter_Proxy::isRequestedConnection(const STPSpecClass* endpoint) const {
  const RecordPtr record = recordOf(endpoint);
  return record && !record->incoming();
}

ServiceRouter_Proxy::Records ServiceRouter_Proxy::allRecords() const {
  Records all = _connections;
  all.insert(all.end(), _incoming_connections.begin(), _incoming_connections.end());
  all.insert(all.end(), _outgoing_connections.begin(), _outgoing_connections.end());
  return all;
}

ServiceRouter_Proxy::RecordPtr ServiceRouter_Proxy::findRecord(
    const std::function<bool(const ServiceConnectionRecord&)>& matches) const {
  for (const Records* records : {&_connections, &_incoming_connections, &_outgoing_connections}) {
    for (const RecordPtr& record : *records) {
      if (matches(*record)) return record;
    }
  }
  return nullptr;
}

ServiceRouter_Proxy::RecordPtr ServiceRouter_Proxy::recordOf(const STPSpecClass* endpoint) const {
  return findRecord([endpoint](const auto& record) { return record.connection() == endpoint; });
}

// The endpoint may outlive the client's log, so it gives that back here.
void ServiceRouter_Proxy::removeRecord(const RecordPtr& record) {
  switchLog(*record->connection(), nullptr);
  if (std::erase(_connections, record) > 0 && record->incoming()) --_num_accepted_connections;
  std::erase(_incoming_connections, record);
  std::erase(_outgoing_connections, record);
}

bool ServiceRouter_Proxy::dropServiceConnection(STPSpecClass* endpoint, RetryHandler* retry, bool force) {
  if (!force && endpoint->callDepth() > 0) return false;
  const RefPtr<STPSpecClass> keepAlive(this);
  const RefPtr<STPSpecClass> keepEndpoint(endpoint);
  if (!_dying_connections.insert(endpoint).second) return true;
  const ScopeExit dead([&] { _dying_connections.erase(endpoint); });

  endpoint->markConnectionDown();
  send_DropServiceConnection(endpoint->localRN(), endpoint->remoteRN(), /*wait=*/true, retry, nullptr);
  if (isRequestedConnection(endpoint)) send_ReleaseRN(endpoint->localRN(), /*wait=*/false, retry, nullptr);
  tellConnectionDied(endpoint);
  if (const RecordPtr record = recordOf(endpoint)) removeRecord(record);
  return true;
}

void ServiceRouter_Proxy::msg_ConnectionDroppedEvent(int serviceRN, int remoteRN) {
  const RecordPtr record = findRecord([=](const auto& other) {
    return other.connection()->localRN() == serviceRN && other.connection()->remoteRN() == remoteRN;
  });
  if (record) return endDroppedConnection(record);

  // The drop may follow the reply so closely that the request has not made its record yet.
  for (ConnectionReplyRecord& reply : _replies) {
    if (reply.localRN == serviceRN && reply.serviceRN == remoteRN) reply.dropped = true;
  }
}

void ServiceRouter_Proxy::endDroppedConnection(const RecordPtr& record) {
  STPSpecClass* endpoint = record->connection();
  if (!_dying_connections.insert(endpoint).second) return;
  const ScopeExit dead([&] { _dying_connections.erase(endpoint); });

  removeRecord(record);
  if (!record->incoming()) send_ReleaseRN(endpoint->localRN(), /*wait=*/false, nullptr, nullptr);
  endpoint->markConnectionDown();
  tellConnectionDied(endpoint);
}

void ServiceRouter_Proxy::send_ReleaseRN(int rn, bool wait, RetryHandler* retry, STPStatus* status) {
  _known_rns.erase(rn);
  ServiceRouter_plugin_Impl::send_ReleaseRN(rn, wait, retry, status);
}

void ServiceRouter_Proxy::tellConnectionDied(STPSpecClass* endpoint) {
  _died_listeners.forEachRemaining([&](ConnectionDiedListener* listener) {
    listener->connectionDied(endpoint);
    if (!_died_listeners.contains(listener)) return;  // it may have been destroyed
    if (listener->connection() == endpoint && listener->removeAfterNotify()) {
      removeConnectionDiedListener(listener);
    }
  });
}
