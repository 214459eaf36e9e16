#include "servicerouter_proxy/client/negotiator.h"

#include <algorithm>
#include <utility>

#include "core/messages.h"
#include "libcxxutil/events/idle_notifier.h"
#include "servicerouter_proxy/client/servicerouter_proxy.h"

void Negotiator::add(STPSpecClass* endpoint, ServiceFactory* factory) {
  STPStatus status;
  endpoint->sendNegotiate(/*waiting=*/false, nullptr, &status);
  if (!status.ok()) {
    gen_warning("failed to negotiate - %s\n", status.message);
    endpoint->markConnectionDown();
    _client.finishIncomingConnection(endpoint, factory);
    return;
  }
  _queue.push_back({RefPtr<STPSpecClass>(endpoint), factory});
  if (IdleNotifier* notifier = IdleNotifier::getGlobal()) {
    notifier->addIdler(this);
    _inEventLoop = true;
  }
}

void Negotiator::onIdle(IdleNotifier* /*notifier*/) {
  const RefPtr<STPSpecClass> keepAlive(&_client);
  const auto isFinished = [](const Entry& entry) {
    return entry.endpoint->isConnectionDown() || entry.endpoint->isNegotiated();
  };
  // Each search starts anew, for a factory may run the event loop when it is told.
  for (auto found = std::ranges::find_if(_queue, isFinished); found != _queue.end();
       found = std::ranges::find_if(_queue, isFinished)) {
    const Entry entry = std::move(*found);
    _queue.erase(found);
    _client.finishIncomingConnection(entry.endpoint.get(), entry.factory);
  }
  if (_queue.empty()) leaveEventLoop();
}

void Negotiator::leaveEventLoop() {
  if (!std::exchange(_inEventLoop, false)) return;
  if (IdleNotifier* notifier = IdleNotifier::getGlobal()) notifier->removeIdler(this);
}
