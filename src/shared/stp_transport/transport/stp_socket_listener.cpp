#include "stp_transport/transport/stp_socket_listener.h"

#include "libcxxutil/events/idle_notifier.h"

STPSocketListener::STPSocketListener(STPTransport* transport) : _transport(transport) {
  if (IdleNotifier* notifier = IdleNotifier::getGlobal()) notifier->addSocketListener(this);
}

STPSocketListener::~STPSocketListener() { unregister(); }

void STPSocketListener::unregister() {
  if (IdleNotifier* notifier = IdleNotifier::getGlobal()) notifier->removeSocketListener(this);
}
