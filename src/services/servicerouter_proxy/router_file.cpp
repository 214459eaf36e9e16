/*
 * Publishes and finds a router's port through a small attribute file that also holds the router's
 * process id. Both sides derive the path from the zone, so they meet at the same file, and each
 * has its own lock type for it. A reader accepts the port only while the recorded process is
 * alive.
 */
#include "servicerouter_proxy/router_file.h"

#include <utility>

#include "core/messages.h"
#include "libcxxutil/attributes/attr_file.h"
#include "system/files/file_tree.h"
#include "system/files/lock_file.h"
#include "system/files/temp_name.h"
#include "system/files/viewpath.h"
#include "system/platform/process.h"
#include "text/concat.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/search.h"

namespace {

constexpr char kLabel[] = "Service Router";
constexpr char kPortKey[] = "Port";
constexpr char kPidKey[] = "Pid";
// Marks a missing entry; neither a port nor a process id is expected to be negative.
constexpr int kAbsent = -1;

constexpr int kClientLockWaitSeconds = 20;
constexpr int kStaleLockSeconds = 60;

}  // namespace

char* zoneNameToFileName(const char* zone) {
  if (!zone) gen_error("Non-IDE app attemp to call zoneNameToFileName");
  return gen_strdup(zone);
}

char* serviceRouterTempDir() { return gen_strdup(gen_tempdir_hook(nullptr)); }

char* serviceRouterFileName(const char* zone) {
  // These characters would let the zone change the path instead of just the file's name.
  if (holdsAnyOf(viewOf(zone), "/\\:")) {
    gen_error("Invalid service router zone \"%s\": it must not contain '/', '\\' or ':'.\n", zone);
    return nullptr;
  }
  const GenPtr<char> suffix(zoneNameToFileName(zone));
  char* plain = gen_path_join_free(serviceRouterTempDir(), "svc");
  // Zone "dev" gives "svc_dev"; an empty one gives plain "svc", without the underscore.
  return suffix && *suffix ? gen_strcat3_free(plain, "_", suffix.get()) : plain;
}

ServiceRouterFileLock::~ServiceRouterFileLock() { unlockServiceRouterFile(this); }

bool lockServiceRouterFile(ServiceRouterFileLock* lock, const char* zone) {
  const GenPtr<char> path(serviceRouterFileName(zone));
  lock->locked =
      path && gen_lockfile_simple(path.get(), &lock->handle, kClientLockWaitSeconds, kStaleLockSeconds);
  return lock->locked;
}

bool unlockServiceRouterFile(ServiceRouterFileLock* lock) {
  // Clearing the flag first makes a second call, such as the destructor's, return true without
  // touching the handle.
  return !std::exchange(lock->locked, false) || gen_unlockfile(std::exchange(lock->handle, nullptr));
}

int readServiceRouterPort(const char* zone) {
  const GenPtr<char> path(serviceRouterFileName(zone));
  AttrFile file(kLabel);
  if (!path || !file.read(path.get())) return 0;

  const int port = file.requireInt32(kPortKey, kAbsent);
  if (port == kAbsent) return 0;
  const int pid = file.requireInt32(kPidKey, kAbsent);
  // A file left behind by a router that has ended yields 0.
  return pid != kAbsent && gen_process_alive(pid) ? port : 0;
}

void removeServiceRouterFile(const char* zone) {
  if (const GenPtr<char> path{serviceRouterFileName(zone)}) V_unlink(path.get());
}

ServiceRouterFile::ServiceRouterFile(int port, const char* zone) : _zone(gen_strdup(zone)) {
  constexpr int kDirectoryMode = 0750;
  const GenPtr<char> path(serviceRouterFileName(zone));
  if (!path) return;
  const GenPtr<char> directory(serviceRouterTempDir());
  gen_mkdir_p(directory.get(), kDirectoryMode);

  AttrFile file(kLabel);
  file.addInt32(kPortKey, port);
  file.addInt32(kPidKey, gen_getpid());
  file.write(path.get());
}

ServiceRouterFile::~ServiceRouterFile() { gen_unlockfile(_lock); }

bool ServiceRouterFile::lock(bool* fatal) {
  if (fatal) *fatal = false;
  if (_lockCount == 0) {
    const GenPtr<char> path(serviceRouterFileName(_zone.get()));
    if (!path && fatal) *fatal = true;
    // The count rises only after success, so a failed attempt leaves it at 0 and the next call
    // tries again.
    if (!path || !gen_lockfile(path.get(), &_lock, /*waitSeconds=*/0, kStaleLockSeconds, fatal)) return false;
  }
  ++_lockCount;
  return true;
}

bool ServiceRouterFile::unlock() {
  // With two locks held, the first unlock only lowers the count to 1; the second releases the
  // file. A surplus unlock returns true.
  if (_lockCount == 0 || --_lockCount > 0) return true;
  return gen_unlockfile(std::exchange(_lock, nullptr));
}

void ServiceRouterFile::remove() { removeServiceRouterFile(_zone.get()); }
