// The connections between a host in this process and the services that it has asked for. Each has a
// transport in direct mode. A host's notify and drive functions may call back into all of this.
#pragma once

#include <cstdint>
#include <map>

#include "core/scoped.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "servicerouter_proxy/host_func_listener.h"
#include "stp_transport/endpoint/stp_specclass.h"
#include "stp_transport/transport/stp_transport.h"

constexpr int kNoConnection = -1;

// The fields of the host's write buffer, and its two functions, either of which may be null.
struct HostSide {
  int32_t* writeOffset = nullptr;
  int32_t* writeLength = nullptr;
  int32_t* writeCapacity = nullptr;
  char** writeData = nullptr;
  DirectNotifyFunction notify = nullptr;
  int32_t notifyArg = 0;
  HostDrive drive;
};

// Where the host wants the same of the service.
struct ServiceSideOut {
  int32_t** writeOffset = nullptr;
  int32_t** writeLength = nullptr;
  int32_t** writeCapacity = nullptr;
  char*** writeData = nullptr;
  DirectNotifyFunction* notify = nullptr;
  int32_t* notifyArg = nullptr;
};

class SharedObjectServiceEntry : Pinned {
 public:
  SharedObjectServiceEntry(STPSpecClass* service, STPTransport* transport, HostDrive hostDrive);

  // Cuts the host off, even where a delivery in progress keeps the service alive for a while.
  ~SharedObjectServiceEntry();

  STPSpecClass* service() const { return _service.get(); }
  void notifyHost() const { _hostDrive(); }

 private:
  HostFuncListener _listener;
  const RefPtr<STPSpecClass> _service;
  const HostDrive _hostDrive;
};

class SharedObjectServiceTable : Pinned {
 public:
  // The table behind the library's entry points.
  static SharedObjectServiceTable& global() { return processWide<SharedObjectServiceTable>(); }

  // Has the factory of that name make a service, and returns the connection's id. The result is
  // kNoConnection when there is no such factory, it refuses, or the name or an address is null.
  int addService(const char* serviceName, const HostSide& host, const ServiceSideOut& out);

  // False when there is no such connection. Ids count from 1 again once the table is empty.
  bool removeService(int id);

  int numServices() const { return static_cast<int>(_services.size()); }

  // Null when there is no such connection.
  STPSpecClass* findService(int id) const;
  STPTransport* findTransport(int id) const;

  // Sends the service's negotiation and waits, without a limit, for the host's.
  bool negotiate(int id);

  // Handles what the host has queued, if anything, and then drives the host if output is left for it.
  void driveIdle(int id);

 private:
  int _lastHandle = 0;
  std::map<int, SharedObjectServiceEntry> _services;
};
