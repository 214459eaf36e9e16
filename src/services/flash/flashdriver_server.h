// What a flash driver is built on: its server's base class, and a factory for such servers.
#pragma once

#include <cstdint>

#include "flash/protocol/flashdriver_server_impl.h"
#include "servicerouter_proxy/service_factory.h"

// The service is built as a library that its host loads, not as a program of its own.
constexpr bool isSharedObject = true;

// The FlashDriver endpoint on its transport. An endpoint number of 0 stands for the default.
class FlashDriver_Server : public FlashDriver_server_Impl {
 protected:
  FlashDriver_Server(STPTransport* transport, int32_t localRN, int32_t remoteRN);
  ~FlashDriver_Server() override;

  void handleAsciiMessage(STPMessage& request, STPMessage* reply, int32_t id) override;
};

// The server through which a driver's support routines reach the host: the one whose request is being
// handled, else the one made last. Null once that has been destroyed.
FlashDriver_Server* fdrv_server();

class FlashDriverServerCreator {
 public:
  // A new server, or null.
  virtual STPSpecClass* createServer(STPTransport* transport, int32_t localRN, int32_t remoteRN) = 0;

 protected:
  ~FlashDriverServerCreator() = default;
};

// Offers the servers of `creator`, which must outlive it, under a service name and without a limit.
class FlashDriver_ServiceFactory : public ServiceFactory {
 public:
  FlashDriver_ServiceFactory(FlashDriverServerCreator* creator, const char* name);

 protected:
  STPSpecClass* create(STPTransport* transport, int32_t localRN, int32_t remoteRN) override;

 private:
  FlashDriverServerCreator* const _creator;
};
