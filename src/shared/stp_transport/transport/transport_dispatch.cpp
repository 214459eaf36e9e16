// Handing messages to their listeners, and holding those that may not be delivered yet.
#include <algorithm>
#include <iterator>

#include "core/messages.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "stp_transport/transport/call_context.h"
#include "stp_transport/transport/stp_transport.h"

namespace {

// Deeper than this, every message waits for the calls to unwind. So no peer can exhaust the stack.
constexpr int32_t kMaxMessageDepth = 256;

ListenerKey keyOf(const STPMessage& message) {
  return {message.header().srcRN, message.header().dstRN, message.header().type};
}

std::unique_ptr<STPMessage> takeFirst(auto& queue, auto matches) {
  const auto found = std::ranges::find_if(queue, [&](const auto& message) { return matches(*message); });
  if (found == queue.end()) return nullptr;
  std::unique_ptr<STPMessage> message = std::move(*found);
  queue.erase(found);
  return message;
}

}  // namespace

void STPTransport::addMessageListener(int32_t srcRN, int32_t dstRN, ResponseListener* listener,
                                      int32_t type) {
  if (listener) _listeners.emplace(ListenerKey{srcRN, dstRN, type}, listener);
}

void STPTransport::removeMessageListener(ResponseListener* listener) {
  std::erase_if(_listeners, [listener](const auto& entry) { return entry.second == listener; });
}

void STPTransport::dispatchMessage(STPMessage&& message) {
  const RefPtr<STPTransport> keepAlive(this);
  dispatch(message);
}

bool STPTransport::dispatch(STPMessage& message) {
  const STPPacketHeader& header = message.header();
  switch (header.type) {
    case STP_TYPE_IGNORED:
      return true;
    case STP_TYPE_SYNC:
      _syncList.emplace(header.srcRN, header.dstRN);
      return true;
    case STP_TYPE_CHANNEL:
      gen_warning("Channels are not supported.");
      return true;
    default:
      return dispatchToListeners(message);
  }
}

bool STPTransport::dispatchToListeners(STPMessage& message) {
  const int32_t replyTo = message.header().replyTo;
  const bool awaited = std::ranges::find(_awaitedTags, replyTo) != _awaitedTags.end();
  const auto [first, last] = _listeners.equal_range(keyOf(message));
  const auto listenerCount = std::distance(first, last);

  if (listenerCount > 1) {
    offerToAll(keyOf(message), message);
  } else if (listenerCount == 1 && !first->second->handleMessage(message, /*soleListener=*/!awaited)) {
    defer(message);
    return false;
  }
  if (listenerCount > 0 && !awaited) return true;
  if (replyTo != 0) {
    _replyQueue.add(std::move(message));
  } else {
    _unsolicitedQueue.push_back(std::make_unique<STPMessage>(std::move(message)));
  }
  return true;
}

void STPTransport::offerToAll(const ListenerKey& key, STPMessage& message) {
  const auto registered = [&] {
    std::vector<ResponseListener*> listeners;
    for (auto [entry, last] = _listeners.equal_range(key); entry != last; ++entry) {
      listeners.push_back(entry->second);
    }
    return listeners;
  };
  // A handler may remove, and destroy, the listeners after it.
  for (ResponseListener* listener : registered()) {
    if (std::ranges::count(registered(), listener) > 0) {
      listener->handleMessage(message, /*soleListener=*/false);
    }
  }
}

bool STPTransport::takeQueuedMessage(int32_t srcRN, int32_t dstRN, int32_t type) {
  const ListenerKey key{srcRN, dstRN, type};
  const std::unique_ptr<STPMessage> message =
      takeFirst(_unsolicitedQueue, [&key](const STPMessage& queued) { return keyOf(queued) == key; });
  if (message) dispatchMessage(std::move(*message));
  return message != nullptr;
}

void STPTransport::defer(STPMessage& message) {
  if (_allHeldUnder != deliveryConditions() || isDeliverable(message)) _allHeldUnder.reset();
  _deferredList.push_back(std::make_unique<STPMessage>(std::move(message)));
  ++_deferrals;
}

void STPTransport::dispatchDeferred() {
  // A listener may refuse what the rules allow, so refusals are counted lest the walk never end.
  for (size_t refusals = 0; refusals < _deferredList.size();) {
    const DeliveryConditions now = deliveryConditions();
    if (now.suspended || now == _allHeldUnder) return;
    const std::unique_ptr<STPMessage> message =
        takeFirst(_deferredList, [this](const STPMessage& held) { return isDeliverable(held); });
    if (!message) {
      _allHeldUnder = now;
    } else if (!dispatch(*message)) {
      ++refusals;
    }
  }
}

void STPTransport::discardDeferredMessages(int32_t srcRN, int32_t dstRN) {
  _deferredList.remove_if(
      [=](const auto& held) { return held->header().srcRN == srcRN && held->header().dstRN == dstRN; });
}

void STPTransport::discardAllDeferredMessages() {
  const RefPtr<STPTransport> keepAlive(this);
  _deferredList.clear();

  // An endpoint that ends here takes its listener with it, and perhaps those of others.
  for (const auto& entry : std::multimap(_listeners)) {
    const auto [first, last] = _listeners.equal_range(entry.first);
    if (std::find(first, last, entry) != last) entry.second->forgetHeldMessages();
  }
}

STPTransport::DeliveryConditions STPTransport::deliveryConditions() const {
  const STPCallContext waiting = currentContext();
  return {.suspended = isInSend() || messageDepth() >= kMaxMessageDepth,
          .inMessage = isInMessage(),
          .inExclusiveWait = isInExclusiveWait(),
          .chain = hasCallContext() ? std::optional(waiting.chain()) : std::nullopt,
          .depth = shortDepth(waiting.depth),
          .replyRemovals = _replyQueue.removals()};
}

bool STPTransport::isDeliverable(const STPMessage& message) const {
  const STPPacketHeader& header = message.header();
  const DeliveryConditions now = deliveryConditions();
  if (now.suspended) return false;
  if (!now.inMessage || header.replyTo != 0) return true;

  // The waiter takes its reply before it sees what the peer sent after that.
  if (_replyQueue.hasReplyAtDepthOf(header)) return false;

  if (header.flags & STP_FLAG_DELIVER_NESTED) return true;
  if (!(header.flags & STP_FLAG_HOLD_NESTED) && !now.inExclusiveWait) return true;
  return now.chain == header.callContext && now.depth < shortDepth(header.depth);
}
