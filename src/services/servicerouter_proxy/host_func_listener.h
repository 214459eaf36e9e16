#pragma once

#include <cstdint>

#include "core/scoped.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "libcxxutil/events/listeners.h"
#include "stp_transport/transport/stp_transport.h"

// Asks an in-process host to take the service's output and to answer it.
struct HostDrive {
  void (*function)(int32_t argument) = nullptr;
  int32_t argument = 0;

  void operator()() const {
    if (function) function(argument);
  }
};

// Lets a service that waits in the event loop reach its host: in every pass it drives the host and then
// reads what that has queued. It is registered with the process's notifier while it lives.
class HostFuncListener : public SocketListener, Pinned {
 public:
  HostFuncListener(HostDrive hostDrive, STPTransport* transport);
  ~HostFuncListener() override;

  bool isSocket() const override { return false; }
  SocketHandle getSocket() const override { return kNoSocket; }
  bool wantsRead() const override { return true; }
  bool wantsWrite() const override { return false; }
  bool hasPendingWork() const override { return false; }
  bool isClosed() const override { return false; }

  void onReadable() override;
  void onWritable() override {}
  void doPendingWork() override {}
  void onClosed() override {}

  STPTransport& transport() const { return *_transport; }

 private:
  const HostDrive _hostDrive;
  const RefPtr<STPTransport> _transport;
};
