#pragma once

#include <cstdint>
#include <optional>

#include "libcxxutil/events/ut_time.h"

// Spaces out a service's requests to be disconnected, which the router need not grant at once.
class DisconnectPacer {
 public:
  static constexpr int32_t kRepeatMs = 30000;

  bool isDue(int32_t now) const { return !_deadline || ticksBetween(*_deadline, now) > 0; }
  void requested(int32_t now) { _deadline = tickAfter(now, kRepeatMs); }

  // The next request is due at once.
  void reset() { _deadline.reset(); }

 private:
  std::optional<int32_t> _deadline;
};
