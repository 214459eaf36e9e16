#include "servicerouter_proxy/client/service_conn_retry_handler.h"

#include "core/event_log.h"
#include "servicerouter_proxy/client/servicerouter_proxy.h"

ServiceConnRetryHandler::ServiceConnRetryHandler(STPSpecClass* connection, int32_t limitMs,
                                                 ServiceRouter_Proxy* client)
    : ServiceConnRetryHandler(connection, limitMs, client->getTransport()) {}

bool ServiceConnRetryHandler::retryOp() {
  if (_connection && _connection->isConnectionDown()) {
    pelmar_log_message(kRetryChannel, "bool ServiceConnRetryHandler::retryOp(): Connection down");
    return false;
  }
  return STPRetryHandler::retryOp();
}
