// Factories make the services that a host or another plugin asks for by name.
#pragma once

#include <cstdint>

#include "core/scoped.h"
#include "libcxxutil/containers/list.h"
#include "libcxxutil/containers/ut_string.h"
#include "stp_transport/endpoint/stp_specclass.h"
#include "stp_transport/transport/stp_transport.h"

class ServiceRouter_Proxy;

// Makes the process's router client, unconnected, unless it exists. Defined in client/global_proxy.cpp.
void createGlobalProxy();

class ServiceFactory : Pinned {
 public:
  static constexpr int kNoLimit = -1;

  // With `registerGlobally` the factory is on the process-wide list for as long as it lives. A router
  // client that has announced it keeps the pointer, so it must last as long as that client handles messages.
  // The first factory also makes the process's router client.
  ServiceFactory(const char* name, int maxInstances, bool registerGlobally);

  // A factory that only `client` offers, and that must outlive it. Defined in client/proxy_registration.cpp.
  ServiceFactory(ServiceRouter_Proxy* client, const char* name, int maxInstances);

  virtual ~ServiceFactory();

  // A new service on `transport`, whose first reference is the caller's; null when the factory refuses.
  STPSpecClass* createService(STPTransport* transport, int32_t localRN, int32_t remoteRN);

  virtual bool canCreate(STPTransport* transport, int32_t localRN, int32_t remoteRN);

  // Called by the router client when an incoming connection has finished negotiating or has died.
  virtual void connectionDone(STPSpecClass* /*connection*/) {}

  const char* getName() const { return _name.chars(); }
  int getInstanceCount() const { return _instanceCount; }
  bool wasUsed() const { return _created; }

 protected:
  virtual STPSpecClass* create(STPTransport* transport, int32_t localRN, int32_t remoteRN) = 0;

  // Every service that is made counts against the limit until its factory calls this.
  void instanceEnded() { --_instanceCount; }

 private:
  const UTString _name;
  const int _maxInstances;
  int _instanceCount = 0;
  bool _created = false;
};

// The process-wide list, in the order of registration.
const List<ServiceFactory*>& globalServiceFactories();
int numGlobalServiceFactories();
void addGlobalServiceFactory(ServiceFactory* factory);

// The first factory of exactly this name, or null.
ServiceFactory* findGlobalServiceFactory(const char* name);

// Whether any factory has ever made a service.
bool anyServiceCreated();
