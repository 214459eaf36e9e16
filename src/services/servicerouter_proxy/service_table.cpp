#include "servicerouter_proxy/service_table.h"

#include "core/assertions.h"
#include "servicerouter_proxy/service_factory.h"

namespace {

bool isComplete(const HostSide& host, const ServiceSideOut& out) {
  return host.writeOffset && host.writeLength && host.writeCapacity && host.writeData && out.writeOffset &&
         out.writeLength && out.writeCapacity && out.writeData && out.notify && out.notifyArg;
}

}  // namespace

SharedObjectServiceEntry::SharedObjectServiceEntry(STPSpecClass* service, STPTransport* transport,
                                                   HostDrive hostDrive)
    : _listener(hostDrive, transport), _service(service), _hostDrive(hostDrive) {}

SharedObjectServiceEntry::~SharedObjectServiceEntry() {
  _listener.transport().close();
  _service->discardHeldMessages();
}

int SharedObjectServiceTable::addService(const char* serviceName, const HostSide& host,
                                         const ServiceSideOut& out) {
  ServiceFactory* factory = findGlobalServiceFactory(serviceName);
  if (!factory || !isComplete(host, out)) return kNoConnection;

  STPTransport* t = new STPTransport;
  RefPtr<STPTransport> transport = RefPtr<STPTransport>::adopt(t);
  t->setDirectConnection(host.writeOffset, host.writeLength, host.writeCapacity, host.writeData, host.notify,
                         host.notifyArg);
  t->getOutputBufferFields(out.writeOffset, out.writeLength, out.writeCapacity, out.writeData);
  if (!t->getDirectNotify(out.notify, out.notifyArg)) return kNoConnection;

  STPSpecClass* conn = factory->createService(t, SAM3FLASH_SERVICE_RN, SAM3FLASH_HOST_RN);
  if (!conn) return kNoConnection;
  _services.try_emplace(++_lastHandle, conn, t, host.drive);

  // What is left are the entry's reference to the service, and the service's and the listener's to `t`.
  conn->release();
  transport.reset();
  GEN_ASSERT(conn->getNumRefs() == 1);
  GEN_ASSERT(t->getRefCount() == 2);
  return _lastHandle;
}

bool SharedObjectServiceTable::removeService(int id) {
  // The entry leaves the table before it dies, for the service's destructor may come back here.
  const auto entry = _services.extract(id);
  if (_services.empty()) _lastHandle = 0;
  return !entry.empty();
}

STPSpecClass* SharedObjectServiceTable::findService(int id) const {
  const auto found = _services.find(id);
  return found != _services.end() ? found->second.service() : nullptr;
}

STPTransport* SharedObjectServiceTable::findTransport(int id) const {
  const STPSpecClass* service = findService(id);
  return service ? service->transport() : nullptr;
}

bool SharedObjectServiceTable::negotiate(int id) {
  const RefPtr<STPSpecClass> service(findService(id));
  if (!service) return false;
  service->negotiate(nullptr, nullptr);
  // A connection that has closed since an earlier negotiation is of no further use.
  return service->isNegotiated() && service->transport()->isConnected();
}

void SharedObjectServiceTable::driveIdle(int id) {
  const RefPtr<STPTransport> transport(findTransport(id));
  if (!transport || !transport->wantsRead()) return;
  transport->handleRead();

  // The host may have ended the connection meanwhile, and even have opened another under the same id.
  if (transport->hasPendingOutput() && findTransport(id) == transport.get()) _services.at(id).notifyHost();
}
