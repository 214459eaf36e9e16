#pragma once

#include "core/scoped.h"
#include "stp_transport/endpoint/stp_specclass.h"
#include "stp_transport/transport/response_listener.h"

// Takes the peer's messages from an endpoint's transport and has the endpoint deliver them. It is
// registered for as long as it lives, and the endpoint must keep that transport as long.
class STPSpecClass_HandleMessages : public ResponseListener, Pinned {
 public:
  explicit STPSpecClass_HandleMessages(STPSpecClass& endpoint);
  ~STPSpecClass_HandleMessages() override;

  bool handleMessage(STPMessage& message, bool soleListener) override;
  void forgetHeldMessages() override { _endpoint.discardHeldMessages(); }
  const char* listenerName() const override { return _endpoint.groupName(); }

  // Null for the types whose ids are not those of the receive table.
  const char* messageName(const STPMessage& message) const override;

 private:
  STPSpecClass& _endpoint;
};
