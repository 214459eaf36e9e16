#pragma once

#include <list>

#include "core/scoped.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "libcxxutil/events/listeners.h"
#include "servicerouter_proxy/service_factory.h"
#include "stp_transport/endpoint/stp_specclass.h"

class ServiceRouter_Proxy;

// Lets incoming connections negotiate without anybody waiting for them. From the event loop it hands each
// back to the client once it has negotiated or gone down.
class Negotiator : public Idler, Pinned {
 public:
  explicit Negotiator(ServiceRouter_Proxy& client) : _client(client) {}
  ~Negotiator() override { leaveEventLoop(); }

  // Queues the endpoint's negotiation. One that cannot send it is handed back at once, marked down.
  void add(STPSpecClass* endpoint, ServiceFactory* factory);

  void onIdle(IdleNotifier* notifier) override;
  bool runsDuringWaits() const override { return false; }

 private:
  struct Entry {
    RefPtr<STPSpecClass> endpoint;
    ServiceFactory* factory;
  };

  void leaveEventLoop();

  ServiceRouter_Proxy& _client;
  std::list<Entry> _queue;
  bool _inEventLoop = false;
};
