// The result of an operation on a transport or an endpoint.
#pragma once

#include <cstdint>

enum class STPCode : int32_t {
  Ok = 0,
  Failed = 1,      // the system or a socket reported an error, or the virtual connection is down
  WrongState = 3,  // also an invalid header or a missing transport
  Closed = 5,      // by the peer, or the physical connection is down
  TimedOut = 7,
  Unsupported = 8,  // the peer does not list the message
};

struct STPStatus {
  const char* message = "";  // a static text
  STPCode code = STPCode::Ok;

  bool ok() const { return code == STPCode::Ok; }

  // Fills a caller's optional status.
  void copyTo(STPStatus* status) const {
    if (status) *status = *this;
  }
};
