#include "servicerouter_proxy/shared_object_connection.h"

#include <map>

#include "core/messages.h"
#include "servicerouter_proxy/service_table.h"
#include "startup/shared_library.h"
#include "stp_transport/transport/stp_retry_handler.h"

namespace {

struct Connections : std::map<int32_t, SharedObjectConnection*> {};

Connections& sharedObjectConnections() { return processWide<Connections>(); }

int32_t lastNotifyId = 0;

void registerSharedObjectConnection(int32_t notifyId, SharedObjectConnection* connection) {
  sharedObjectConnections()[notifyId] = connection;
}

void unregisterSharedObjectConnection(int32_t notifyId) { sharedObjectConnections().erase(notifyId); }

template <typename Function>
bool resolve(Function*& function, void* library, const char* name, const char* complaint) {
  function = reinterpret_cast<Function*>(qel_get_shared_library_func_ptr(library, name));
  if (!function) gen_error(complaint);
  return function != nullptr;
}

}  // namespace

SharedObjectConnection* findSharedObjectConnection(int32_t notifyId) {
  const auto found = sharedObjectConnections().find(notifyId);
  return found != sharedObjectConnections().end() ? found->second : nullptr;
}

void sharedObjectNotify(int32_t notifyId) {
  const SharedObjectConnection* connection = findSharedObjectConnection(notifyId);
  if (connection && connection->transport()->wantsRead()) connection->transport()->handleRead();
}

SharedObjectConnection::~SharedObjectConnection() {
  unregisterSharedObjectConnection(_notifyId);
  if (_shutdownServiceFn) _shutdownServiceFn(_peerHandle);
  if (!_transport) return;

  // The endpoint may live on, and its transport must not read the buffer that the library has just freed.
  _transport->close();
  _connection->discardHeldMessages();
}

bool SharedObjectConnection::load(const char* path, const char* serviceName, STPSpecClass* connection) {
  _connection = RefPtr<STPSpecClass>(connection);
  return openLibrary(path) && resolveEntryPoints() && connectTransports(serviceName) &&
         negotiateWithService();
}

bool SharedObjectConnection::openLibrary(const char* path) {
  if (!path) return false;
  for (const char* extension : {"", ".dll", ".so"}) {
    _libraryPath.assignConcat(path, extension);
    _libraryHandle = qel_open_shared_library(_libraryPath.chars(), 0);
    if (_libraryHandle) return true;
  }
  return false;
}

bool SharedObjectConnection::resolveEntryPoints() {
  return resolve(_initializeServiceFn, _libraryHandle, "initializeService",
                 "Failed to get pointer to initialize function.\n") &&
         resolve(_shutdownServiceFn, _libraryHandle, "shutdownService",
                 "Failed to get pointer to shutdownService function.\n") &&
         resolve(_negotiateFn, _libraryHandle, "negotiate",
                 "Failed to get pointer to negotiate function.\n") &&
         resolve(_driveIdleFn, _libraryHandle, "driveIdle", "Failed to get pointer to driveIdle function.\n");
}

bool SharedObjectConnection::connectTransports(const char* serviceName) {
  _transport = RefPtr<STPTransport>::adopt(new STPTransport);
  _notifyId = ++lastNotifyId;

  HostSide own;
  _transport->getOutputBufferFields(&own.writeOffset, &own.writeLength, &own.writeCapacity, &own.writeData);
  if (!_transport->getDirectNotify(&own.notify, &own.notifyArg)) return false;

  HostSide peer;  // the service hands back the same things
  _peerHandle = _initializeServiceFn(serviceName, own.writeOffset, own.writeLength, own.writeCapacity,
                                     own.writeData, own.notify, own.notifyArg, &peer.writeOffset,
                                     &peer.writeLength, &peer.writeCapacity, &peer.writeData, &peer.notify,
                                     &peer.notifyArg, sharedObjectNotify, _notifyId, _libraryPath.chars());
  registerSharedObjectConnection(_notifyId, this);
  if (_peerHandle == kNoConnection) {
    gen_error("Unable to get handle to shared object transport.\n");
    return false;
  }
  if (!_transport->setDirectConnection(peer.writeOffset, peer.writeLength, peer.writeCapacity, peer.writeData,
                                       peer.notify, peer.notifyArg)) {
    gen_error("Unable to initialize loopback pair.\n");
    return false;
  }
  _connection->setTransport(_transport.get(), SAM3FLASH_HOST_RN, SAM3FLASH_SERVICE_RN, /*traceId=*/0);
  return true;
}

bool SharedObjectConnection::negotiateWithService() {
  STPStatus status;
  _connection->sendNegotiate(/*waiting=*/true, nullptr, &status);
  if (!status.ok()) {
    gen_warning("failed to negotiate - %s\n", status.message);
    return false;
  }
  if (!_negotiateFn(_peerHandle)) return false;

  // The library has queued its tables by now, or it never will.
  constexpr int32_t kGraceMs = 1000;
  TimeoutSTPRetryHandler retry(_transport.get(), kGraceMs);
  _connection->awaitTags(&retry, nullptr);
  return _connection->isNegotiated();
}
