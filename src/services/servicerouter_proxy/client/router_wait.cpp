#include "servicerouter_proxy/client/router_wait.h"

namespace {

class StillConnected : public RetryCondition {
 public:
  explicit StillConnected(const STPSpecClass& endpoint) : _endpoint(endpoint) {}

  bool canRetry() override {
    return !_endpoint.isConnectionDown() && _endpoint.transport() && !_endpoint.transport()->isClosed();
  }

 private:
  const STPSpecClass& _endpoint;
};

}  // namespace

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

void negotiateWhileConnected(STPSpecClass& endpoint, RetryHandler* retry, STPStatus* status) {
  StillConnected condition(endpoint);
  const RetryScope scope(retry, &condition);
  endpoint.negotiate(retry, status);
}
