#include "stp_transport/transport/reply_queue.h"

void ReplyQueue::add(STPMessage&& reply) {
  const STPPacketHeader header = reply.header();
  _origins.insert(originOf(header));
  _byTag.emplace(header.replyTo, std::make_unique<STPMessage>(std::move(reply)));
}

std::unique_ptr<STPMessage> ReplyQueue::take(int32_t tag) {
  const auto earliest = _byTag.lower_bound(tag);
  if (earliest == _byTag.end() || earliest->first != tag) return nullptr;
  std::unique_ptr<STPMessage> reply = std::move(_byTag.extract(earliest).mapped());
  _origins.extract(originOf(reply->header()));
  ++_removals;
  return reply;
}

void ReplyQueue::clear() {
  _byTag.clear();
  _origins.clear();
  ++_removals;
}
