#include "servicerouter_proxy/host_func_listener.h"

#include "libcxxutil/events/idle_notifier.h"

HostFuncListener::HostFuncListener(HostDrive hostDrive, STPTransport* transport)
    : _hostDrive(hostDrive), _transport(transport) {
  if (IdleNotifier* notifier = IdleNotifier::getGlobal()) notifier->addSocketListener(this);
}

HostFuncListener::~HostFuncListener() {
  if (IdleNotifier* notifier = IdleNotifier::getGlobal()) notifier->removeSocketListener(this);
}

void HostFuncListener::onReadable() {
  const RefPtr<STPTransport> transport = _transport;  // the host may end the connection, and this listener
  _hostDrive();
  if (transport->wantsRead()) transport->handleRead();
}
