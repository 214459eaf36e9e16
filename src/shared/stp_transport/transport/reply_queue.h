#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "stp_transport/wire/stp_message.h"

// The replies that no waiter has taken yet. Those that nobody asked for stay for as long as the connection,
// so a look-up must not walk through them.
class ReplyQueue {
 public:
  void add(STPMessage&& reply);

  // Removes the earliest reply to `tag`; null when there is none.
  std::unique_ptr<STPMessage> take(int32_t tag);

  void clear();

  // Whether there is a reply with the sender and the depth of `header`.
  bool hasReplyAtDepthOf(const STPPacketHeader& header) const { return _origins.contains(originOf(header)); }

  // Changes whenever replies leave.
  size_t removals() const { return _removals; }

 private:
  using Origin = std::pair<int32_t, uint16_t>;

  static Origin originOf(const STPPacketHeader& header) { return {header.srcRN, shortDepth(header.depth)}; }

  std::multimap<int32_t, std::unique_ptr<STPMessage>> _byTag;
  std::multiset<Origin> _origins;
  size_t _removals = 0;
};
