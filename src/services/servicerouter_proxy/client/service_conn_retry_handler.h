#pragma once

#include <cstdint>

#include "stp_transport/endpoint/stp_specclass.h"
#include "stp_transport/transport/stp_retry_handler.h"

class ServiceRouter_Proxy;

// For waits that concern one service connection: also gives up once that is marked down. It holds no
// reference, so the connection may own it.
class ServiceConnRetryHandler : public TimeoutSTPRetryHandler {
 public:
  // The first services the router's transport, and connects the client if need be.
  ServiceConnRetryHandler(STPSpecClass* connection, int32_t limitMs, ServiceRouter_Proxy* client);
  ServiceConnRetryHandler(STPSpecClass* connection, int32_t limitMs, STPTransport* transport)
      : TimeoutSTPRetryHandler(transport, limitMs), _connection(connection) {}

  bool retryOp() override;

 private:
  STPSpecClass* const _connection;
};
