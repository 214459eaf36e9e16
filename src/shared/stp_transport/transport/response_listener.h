#pragma once

#include <cstdint>
#include <tuple>

#include "stp_transport/wire/stp_message.h"

struct ListenerKey {
  int32_t srcRN;
  int32_t dstRN;
  int32_t type;

  bool operator==(const ListenerKey&) const = default;
  bool operator<(const ListenerKey& other) const {
    return std::tie(srcRN, dstRN, type) < std::tie(other.srcRN, other.dstRN, other.type);
  }
};

// Receives the messages of the keys under which it was added to a transport. It belongs to its creator,
// who removes it from the transport before destroying it.
class ResponseListener {
 public:
  virtual ~ResponseListener() = default;

  // Returns false to have the transport hold the message and offer it again once it is deliverable.
  // `soleListener` says that nobody else will see the message.
  virtual bool handleMessage(STPMessage& message, bool soleListener) = 0;

  // None of the messages that it has refused will be offered again. It may destroy itself.
  virtual void forgetHeldMessages() {}

  virtual const char* listenerName() const = 0;
  virtual const char* messageName(const STPMessage& message) const = 0;
};
