// Plays the host towards a service that lives in another library with the same entry points as this one.
#pragma once

#include <cstdint>

#include "core/scoped.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "libcxxutil/containers/ut_string.h"
#include "sam3flash/sam3flash.h"
#include "stp_transport/endpoint/stp_specclass.h"
#include "stp_transport/transport/stp_transport.h"

class SharedObjectConnection : Pinned {
 public:
  SharedObjectConnection() = default;

  // Ends the connection on both sides, however far it had come. The library stays loaded.
  virtual ~SharedObjectConnection();

  // Opens `path`, or else the same with ".dll" or ".so" behind it, and attaches `connection` to the service
  // inside. Returns whether the two have negotiated. An object serves for one attempt.
  bool load(const char* path, const char* serviceName, STPSpecClass* connection);

  STPTransport* transport() const { return _transport.get(); }

 private:
  bool openLibrary(const char* path);
  bool resolveEntryPoints();
  bool connectTransports(const char* serviceName);
  bool negotiateWithService();

  RefPtr<STPTransport> _transport;
  RefPtr<STPSpecClass> _connection;
  UTString _libraryPath;
  void* _libraryHandle = nullptr;
  int _peerHandle = 0;    // the library's id of the connection
  int32_t _notifyId = 0;  // our own, which is never used again
  decltype(&initializeService) _initializeServiceFn = nullptr;
  decltype(&negotiate) _negotiateFn = nullptr;
  decltype(&shutdownService) _shutdownServiceFn = nullptr;
  decltype(&driveIdle) _driveIdleFn = nullptr;
};

// The drive function that a library is given: reads what it has queued for that connection, if there is one.
void sharedObjectNotify(int32_t notifyId);

// Null when there is no such connection.
SharedObjectConnection* findSharedObjectConnection(int32_t notifyId);
