#include "flash/flashdriver_server.h"

#include "core/assertions.h"

namespace {

FlashDriver_Server* newestServer = nullptr;
FlashDriver_Server* handlingServer = nullptr;  // kept alive by its delivery

}  // namespace

FlashDriver_Server::FlashDriver_Server(STPTransport* transport, int32_t localRN, int32_t remoteRN) {
  attachToHost(transport, localRN, remoteRN);
  newestServer = this;
}

FlashDriver_Server::~FlashDriver_Server() {
  if (newestServer == this) newestServer = nullptr;
}

void FlashDriver_Server::handleAsciiMessage(STPMessage& request, STPMessage* reply, int32_t id) {
  const ScopedValue handling(handlingServer, this);
  FlashDriver_server_Impl::handleAsciiMessage(request, reply, id);
}

FlashDriver_Server* fdrv_server() { return handlingServer ? handlingServer : newestServer; }

FlashDriver_ServiceFactory::FlashDriver_ServiceFactory(FlashDriverServerCreator* creator, const char* name)
    : ServiceFactory(name, kNoLimit, /*registerGlobally=*/true), _creator(creator) {
  GEN_ASSERT(isSharedObject);
}

STPSpecClass* FlashDriver_ServiceFactory::create(STPTransport* transport, int32_t localRN, int32_t remoteRN) {
  return _creator->createServer(transport, localRN, remoteRN);
}
