#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flash/protocol/flash_schema.h"
#include "support/packets.h"

// The negotiation of a host that has every function but `leftOut`.
inline Packet hostNegotiation(std::string_view leftOut, int32_t firstId = 0) {
  std::vector<std::string> names;
  for (const STPMessageDescriptor& function : kHostFunctions) {
    if (function.name != leftOut) names.emplace_back(function.name);
  }
  return negotiationPacket(names, firstId);
}
