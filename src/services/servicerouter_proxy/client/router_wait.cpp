#include "servicerouter_proxy/client/router_wait.h"

RouterWait::RouterWait(STPSpecClass& client, RetryHandler* retry)
    : _client(client),
      _condition(&client),
      _retry(retry ? retry : client.retryHandler()),
      _scope(_retry, &_condition) {}

bool RouterWait::until(const std::function<bool()>& happened) {
  const RefPtr<STPTransport> transport(_client.transport());
  if (!transport) return false;
  do {
    transport->waitStep(_retry);
    if (happened()) return true;
  } while (!transport->isClosed() && !_client.isConnectionDown() && (!_retry || _retry->retryOp()));
  return false;
}
