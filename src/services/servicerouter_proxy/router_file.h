// The discovery file, through which a service router tells its clients its port: "svc" or "svc_<zone>" in
// the temporary directory. Tools in different zones do not share a router.
//
// A null zone is reported as an error and then counts as the empty one. A zone that holds '/', '\' or ':'
// is reported as well and names no file, so whatever needs the file fails.
#pragma once

#include "core/memory.h"
#include "core/scoped.h"

struct gen_lock_handle;

// New texts, which the caller releases through the free hook. The first is the zone's share of the name.
char* zoneNameToFileName(const char* zone);
char* serviceRouterTempDir();
char* serviceRouterFileName(const char* zone);

// A client's lock on the file. It is released at the latest when this object goes.
struct ServiceRouterFileLock : Pinned {
  ~ServiceRouterFileLock();

  bool locked = false;
  gen_lock_handle* handle = nullptr;
};

// Waits up to 20 seconds.
bool lockServiceRouterFile(ServiceRouterFileLock* lock, const char* zone);

// True also when nothing was locked.
bool unlockServiceRouterFile(ServiceRouterFileLock* lock);

// 0 unless the file is complete and the router that wrote it is alive.
int readServiceRouterPort(const char* zone);

void removeServiceRouterFile(const char* zone);

// The router's side. The file stays when the object goes; a lock does not.
class ServiceRouterFile : Pinned {
 public:
  // Writes the file, with this process as the router.
  ServiceRouterFile(int port, const char* zone);
  ~ServiceRouterFile();

  // Locks nest. The outermost makes one attempt, and *fatal says whether it failed for a worse reason than
  // another holder.
  bool lock(bool* fatal);
  bool unlock();

  void remove();

 private:
  const GenPtr<char> _zone;
  gen_lock_handle* _lock = nullptr;
  int _lockCount = 0;
};
