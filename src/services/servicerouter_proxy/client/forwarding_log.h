#pragma once

#include "servicerouter_proxy/protocol/servicerouter_plugin_impl.h"
#include "stp_transport/endpoint/stp_log.h"

// Sends its lines to the router. `client` must outlive it, and must not log through it itself.
class ForwardingSTPLog : public STPLog {
 public:
  explicit ForwardingSTPLog(ServiceRouter_plugin_Impl* client) : _client(client) {}

 protected:
  void writePrefix(const STPSpecClass* originator) override;
  void output(const char* text) override;

 private:
  ServiceRouter_plugin_Impl* const _client;
};
