#include "servicerouter_proxy/service_factory.h"

#include "text/compare.h"

namespace {

struct Factories : List<ServiceFactory*> {};

Factories& factories() { return processWide<Factories>(); }

bool serviceWasCreated = false;

}  // namespace

ServiceFactory::ServiceFactory(const char* name, int maxInstances, bool registerGlobally)
    : _name(name), _maxInstances(maxInstances) {
  createGlobalProxy();
  if (registerGlobally) addGlobalServiceFactory(this);
}

ServiceFactory::~ServiceFactory() { factories().removeValue(this); }

bool ServiceFactory::canCreate(STPTransport*, int32_t, int32_t) {
  return _maxInstances == kNoLimit || _instanceCount < _maxInstances;
}

STPSpecClass* ServiceFactory::createService(STPTransport* transport, int32_t localRN, int32_t remoteRN) {
  if (!canCreate(transport, localRN, remoteRN)) return nullptr;
  STPSpecClass* service = create(transport, localRN, remoteRN);
  if (service) {
    ++_instanceCount;
    _created = serviceWasCreated = true;
  }
  return service;
}

const List<ServiceFactory*>& globalServiceFactories() { return factories(); }

int numGlobalServiceFactories() { return factories().count(); }

void addGlobalServiceFactory(ServiceFactory* factory) { factories().append(factory); }

ServiceFactory* findGlobalServiceFactory(const char* name) {
  for (ServiceFactory* factory : factories()) {
    if (gen_streq(name, factory->getName())) return factory;
  }
  return nullptr;
}

bool anyServiceCreated() { return serviceWasCreated; }
