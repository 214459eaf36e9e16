#pragma once

#include "core/scoped.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "libcxxutil/events/listeners.h"
#include "stp_transport/transport/stp_transport.h"

// Has the global IdleNotifier drive a socket transport, on which it holds a reference. It leaves the notifier
// for good in the first pass that finds the transport closed, so connect or listen before that.
class STPSocketListener : public SocketListener, Pinned {
 public:
  explicit STPSocketListener(STPTransport* transport);
  ~STPSocketListener() override;

  STPTransport* getTransport() const { return _transport.get(); }

  bool isSocket() const override { return !_transport->isClosed() && !_transport->isDirect(); }
  SocketHandle getSocket() const override { return _transport->getFD(); }
  bool wantsRead() const override { return _transport->wantsRead(); }
  bool wantsWrite() const override { return _transport->wantsWrite(); }
  bool hasPendingWork() const override { return _transport->hasDeliverableInput(); }
  bool isClosed() const override { return _transport->isClosed(); }

  void onReadable() override { _transport->handleRead(); }
  void onWritable() override { _transport->handleWrite(); }
  void doPendingWork() override { _transport->processIncoming(); }
  void onClosed() override { unregister(); }

 private:
  void unregister();

  const RefPtr<STPTransport> _transport;
};
