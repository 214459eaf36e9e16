#pragma once

#include <cstdint>

#include "core/scoped.h"

using SocketHandle = uintptr_t;
constexpr SocketHandle kNoSocket = UINTPTR_MAX;

// Keeps Winsock running while it lives. The host shares Winsock's count of starts, so a start that failed
// is not followed by a stop.
class SocketLayer : Pinned {
 public:
  enum class Version { V1_0 = 0x0001, V1_1 = 0x0101 };

  explicit SocketLayer(Version version);
  ~SocketLayer();

 private:
  bool _started;
};
