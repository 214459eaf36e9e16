// The router client needs sockets and processes, so natively a factory goes without one.
#include "servicerouter_proxy/service_factory.h"

void createGlobalProxy() {}
