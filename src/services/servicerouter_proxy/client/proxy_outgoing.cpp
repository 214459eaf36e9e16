// The service connections that this process asks for.
#include <algorithm>
#include <utility>
#include <vector>

#include "core/messages.h"
#include "servicerouter_proxy/client/router_wait.h"
#include "servicerouter_proxy/client/servicerouter_proxy.h"
#include "text/compare.h"
#include "text/copy.h"

namespace {

constexpr int kNoPort = -1;

}  // namespace

bool ServiceRouter_Proxy::requestServiceConnection(const char* serviceName, STPSpecClass* endpoint,
                                                   bool* wasFound, bool* wasAccepted, RetryHandler* retry,
                                                   const char* working_dir, bool local_only, bool no_reuse,
                                                   bool client_start, bool direct_connect, char** error) {
  DirectListenerRef listener;
  int port = kNoPort;
  if (!prepareRequest(direct_connect, retry, &listener, &port)) return false;
  const int cookie = nextCookie();
  send_RequestServiceConnection(serviceName, kNoPlugin, working_dir, local_only, cookie, no_reuse,
                                client_start, direct_connect, port, /*wait=*/false, nullptr, nullptr);
  return waitForConnectionReply(serviceName, endpoint, wasFound, wasAccepted, cookie, retry,
                                std::move(listener), error);
}

bool ServiceRouter_Proxy::requestServiceConnectionToPlugin(const char* serviceName, STPSpecClass* endpoint,
                                                           int providingPluginID, RetryHandler* retry,
                                                           bool direct_connect, char** error) {
  DirectListenerRef listener;
  int port = kNoPort;
  if (!prepareRequest(direct_connect, retry, &listener, &port)) return false;
  const int cookie = nextCookie();
  send_RequestServiceConnection(serviceName, providingPluginID, nullptr, /*local_only=*/false, cookie,
                                /*no_reuse=*/false, /*client_start=*/false, direct_connect, port,
                                /*wait=*/false, nullptr, nullptr);
  bool found = false;
  bool accepted = false;
  return waitForConnectionReply(serviceName, endpoint, &found, &accepted, cookie, retry, std::move(listener),
                                error) &&
         found && accepted;
}

bool ServiceRouter_Proxy::prepareRequest(bool direct, RetryHandler* retry, DirectListenerRef* listener,
                                         int* port) {
  if ((direct && !retry) || !ensureConnected(retry) || !transport()) return false;
  if (direct) *listener = DirectConnect_STPSocketListener::listen(this, port);
  return !direct || *listener;
}

void ServiceRouter_Proxy::send_RequestServiceConnection(const char* serviceName, int providingPluginID,
                                                        const char* working_dir, bool local_only,
                                                        int client_cookie, bool no_reuse, bool client_start,
                                                        bool direct_connect, int direct_connect_port,
                                                        bool wait, RetryHandler* retry, STPStatus* status) {
  std::vector<const char*> pairs;
  for (const auto& resolver : _resolvers) {
    if (resolver->isPublished()) {
      pairs.insert(pairs.end(), {resolver->getName(), resolver->lookup(resolver->getName())});
    }
  }
  ServiceRouter_plugin_Impl::send_RequestServiceConnection(
      serviceName, providingPluginID, borrowedTexts(pairs), working_dir, local_only, client_cookie, no_reuse,
      client_start, direct_connect, direct_connect_port, wait, retry, status);
}

void ServiceRouter_Proxy::msg_ConnectionReplyEvent(const char* serviceName, int localRN, bool wasFound,
                                                   bool is_shared_object, bool wasAccepted, int serviceRN,
                                                   int plugin_id, int plugin_pid,
                                                   const char* shared_object_name, int client_cookie,
                                                   const char* error_msg) {
  const auto copy = [](const char* text) { return GenPtr<char>(gen_strdup(text)); };
  _replies.push_back({copy(serviceName), localRN, wasFound, is_shared_object, wasAccepted, serviceRN,
                      plugin_id, plugin_pid, copy(shared_object_name), client_cookie, copy(error_msg)});
}

bool ServiceRouter_Proxy::waitForConnectionReply(const char* serviceName, STPSpecClass* endpoint,
                                                 bool* wasFound, bool* wasAccepted, int cookie,
                                                 RetryHandler* retry, DirectListenerRef listener,
                                                 char** error) {
  if (wasFound) *wasFound = false;
  if (wasAccepted) *wasAccepted = false;
  if (error) *error = nullptr;
  if (listener && !retry) return false;

  const auto findReply = [&] {
    return std::ranges::find_if(_replies, [&](const ConnectionReplyRecord& reply) {
      return reply.client_cookie == cookie && gen_streq(reply.serviceName.get(), serviceName);
    });
  };
  const auto listenerDied = [&] { return listener && listener->isClosed(); };
  RouterWait wait(*this, retry);
  wait.until([&] { return findReply() != _replies.end() || listenerDied(); });
  const auto found = findReply();
  if (found == _replies.end()) {
    if (error) *error = gen_strdup(whyNoReply(listenerDied()));
    return false;
  }
  ConnectionReplyRecord reply = std::move(*found);
  _replies.erase(found);

  if (wasFound) *wasFound = reply.wasFound;
  if (wasAccepted) *wasAccepted = reply.wasAccepted;
  if (reply.wasFound && reply.is_shared_object) {
    listener.reset();
    return connectToLibrary(endpoint, reply);
  }
  if (reply.wasFound && reply.wasAccepted) {
    return connectToPlugin(endpoint, reply, wait.retry(), std::move(listener));
  }
  if (error) *error = reply.error_msg.release();
  return false;
}

const char* ServiceRouter_Proxy::whyNoReply(bool listenerDied) const {
  if (!isConnected()) return "Transport died while waiting for connection.";
  if (listenerDied) return "Connection transport died while waiting for connection.";
  if (isConnectionDown()) return "Connection was marked down while waiting for connection.";
  return "Timed out while waiting for connection.";
}

bool ServiceRouter_Proxy::connectToLibrary(STPSpecClass* endpoint, const ConnectionReplyRecord& reply) {
  const auto record =
      std::make_shared<ServiceConnectionRecord>(endpoint, std::make_unique<SharedObjectConnection>());
  const bool loaded = establish(record, [&] {
    return record->sharedObjectConnection()->load(reply.shared_object_name.get(), reply.serviceName.get(),
                                                  endpoint);
  });
  if (!loaded) gen_error("Unable to setup connection to shared object service.\n");
  return loaded;
}

bool ServiceRouter_Proxy::connectToPlugin(STPSpecClass* endpoint, const ConnectionReplyRecord& reply,
                                          RetryHandler* retry, DirectListenerRef listener) {
  _known_rns.insert(reply.localRN);

  // A peer that connects directly does so before it accepts. Any other goes through the router.
  if (listener) listener->acceptWaitingPeer();
  if (listener && listener->getTransport()->isListening()) listener.reset();
  endpoint->setTransport(listener ? listener->getTransport() : transport(), reply.localRN, reply.serviceRN,
                         reply.plugin_pid);

  const auto record = std::make_shared<ServiceConnectionRecord>(endpoint, reply.plugin_id, /*incoming=*/false,
                                                                std::move(listener));
  return establish(record, [&] {
    STPStatus status;
    if (reply.dropped) {
      endDroppedConnection(record);
    } else if (_known_rns.contains(reply.serviceRN)) {
      endpoint->negotiateLocal(retry);
    } else {
      negotiateWhileConnected(*endpoint, retry, &status);
    }
    return status.ok();
  });
}

// The record is on a list while `setUp` runs, so that a drop or a new log reaches the endpoint meanwhile.
bool ServiceRouter_Proxy::establish(const RecordPtr& record, const std::function<bool()>& setUp) {
  lendLog(*record->connection());
  _outgoing_connections.push_back(record);
  if (!setUp() || record->connection()->isConnectionDown()) {
    removeRecord(record);
    return false;
  }
  std::erase(_outgoing_connections, record);
  _connections.push_back(record);
  return true;
}
