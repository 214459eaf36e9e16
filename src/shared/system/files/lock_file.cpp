#include "system/files/lock_file.h"

#include <fcntl.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <utility>

#include "core/event_log.h"
#include "core/format.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/scoped.h"
#include "system/files/viewpath.h"
#include "system/platform/clock.h"
#include "system/platform/process.h"
#include "system/streams/checked_io.h"
#include "system/streams/scoped_handles.h"
#include "text/compare.h"
#include "text/path.h"
#include "text/path_extension.h"

struct gen_lock_handle {
  ScopedHandle file;
};

namespace {

constexpr char kChannel[] = "gen_lockfile";
constexpr uint32_t kRetryMilliseconds = 100;
constexpr int32_t kUnknownPid = -1;

// A lock file is this header and the identity of its holder's machine.
struct LockHeader {
  int32_t pid = kUnknownPid;
  int32_t identityBytes = 0;  // with the NUL
};
static_assert(sizeof(LockHeader) == 8);

struct LockOwner {
  int32_t pid = kUnknownPid;
  std::optional<std::string> identity;  // none when the file is corrupt
};

struct HeldLocks {
  HeldLocks() { std::atexit(gen_unlock_all_file_locks); }

  std::list<gen_lock_handle> newestFirst;
};

enum class Attempt { Taken, Busy, Failed };

std::optional<uint32_t> readVolumeSerial() {
  constexpr const char* kCurrentDrive = nullptr;
  for (const char* root : {"C:\\", kCurrentDrive}) {
    DWORD serial = 0;
    if (GetVolumeInformationA(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return serial;
  }
  return std::nullopt;
}

GenPtr<char> machineIdentity() {
  uint32_t serial = 0;
  gen_get_volume_serial(&serial);
  return GenPtr<char>(gen_strprintf("Disk%I64x", uint64_t{serial}));
}

// The lock of "dir/" or of "C:" lies beside it rather than inside.
GenPtr<char> lockPathOf(const char* name) {
  constexpr char kExtension[] = ".lock";
  std::string stem = name;
  if (stem.empty() || (!endsInSeparator(stem) && stem.back() != ':')) {
    return GenPtr<char>(gen_path_set_ext(name, kExtension));
  }
  stem.back() = '_';
  return GenPtr<char>(gen_path_add_ext(stem.c_str(), kExtension));
}

// Nothing for a file that is missing, or that its owner holds open.
std::optional<LockOwner> readOwner(const char* path) {
  const ScopedDescriptor file(V_open(path, O_RDONLY | kOpenBinary));
  if (!file) return std::nullopt;

  LockHeader header;
  const int64_t headerBytes = readFully(file.get(), &header, sizeof header);
  LockOwner owner;
  if (std::cmp_greater_equal(headerBytes, sizeof header.pid)) owner.pid = header.pid;

  gen_stat_record status;
  if (headerBytes == sizeof header && gen_fstat(file.get(), &status) == 0 && header.identityBytes > 0 &&
      header.identityBytes <= status.size64 - headerBytes) {
    std::string identity(header.identityBytes, '\0');
    if (readFully(file.get(), identity.data(), identity.size()) == header.identityBytes) {
      owner.identity = std::move(identity);
    }
  }
  if (!owner.identity) gen_lockfile_trace_hook("CORRUPT_LOCKFILE");
  return owner;
}

bool deleteLockFile(const char* path) { return V_unlink(path) == 0 || errno == ENOENT; }

// The guard keeps a second locker from deleting the lock that a third has taken meanwhile.
bool removeDeadOwnersLock(const char* path, int32_t deadPid, gen_lock_handle** guard) {
  const std::string guardName = std::string(path) + "._rlock";
  if (!gen_lockfile_simple(guardName.c_str(), guard, 0, kLockNeverStale)) return true;
  const std::optional<LockOwner> owner = readOwner(path);
  return !owner || owner->pid != deadPid || !owner->identity || deleteLockFile(path);
}

bool removeOldLock(const char* path, int32_t pid, int staleSeconds) {
  gen_stat_record status;
  if (gen_stat(path, &status) != 0) return true;
  const int64_t age = gen_time(nullptr) - status.mtime;
  if (age <= staleSeconds) return true;

  if (pid == kUnknownPid) {
    gen_warning("Breaking lock on %s. It is more than %d seconds old.\n", path, staleSeconds);
  } else {
    gen_warning("Breaking lock from pid %d%s, on %s. It is %I64d seconds old.\n", pid, "", path, age);
  }
  return deleteLockFile(path);
}

// False when a stale lock file cannot be deleted. The caller releases *guard after its own attempt.
bool remove_stale_lock(const char* path, int staleSeconds, const char* identity, gen_lock_handle** guard) {
  const std::optional<LockOwner> owner = readOwner(path);
  if (!owner) return true;
  const bool ownerIsDead =
      owner->identity && gen_strequal(owner->identity->c_str(), identity) && !gen_process_alive(owner->pid);
  if (ownerIsDead && !removeDeadOwnersLock(path, owner->pid, guard)) return false;
  return staleSeconds == kLockNeverStale || removeOldLock(path, owner->pid, staleSeconds);
}

// The open handle is the lock and the contents only tell whose it was, so a failed write does no harm.
void create_lock_file(HANDLE file, const char* identity, int pid) {
  const LockHeader header{pid, static_cast<int32_t>(std::strlen(identity) + 1)};
  DWORD written = 0;
  WriteFile(file, &header, sizeof header, &written, nullptr);
  WriteFile(file, identity, header.identityBytes, &written, nullptr);
}

Attempt tryToLock(const char* path, const char* identity, int staleSeconds, ScopedHandle* file) {
  gen_lock_handle* guard = nullptr;
  const ScopeExit releaseGuard([&] {
    if (guard && !gen_unlockfile(guard)) gen_warning("gen_lockfile: Not able to remove lock's lock");
  });
  if (!remove_stale_lock(path, staleSeconds, identity, &guard)) {
    const auto error = static_cast<int>(GetLastError());
    gen_warning("Unable to remove stale lock file: %s (errno=%d)", path, error);
    pelmar_log_printf(kChannel, "remove_stale_lock failed (errno=%d)", error);
    return Attempt::Failed;
  }
  if (V_access(path, kAccessExists) == 0) return Attempt::Busy;

  constexpr DWORD kNoSharing = 0;
  file->reset(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, kNoSharing, nullptr, CREATE_NEW,
                          FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (*file) {
    create_lock_file(file->get(), identity, gen_getpid());
    return Attempt::Taken;
  }
  const DWORD error = GetLastError();
  if (error != ERROR_PATH_NOT_FOUND && error != ERROR_DISK_FULL) return Attempt::Busy;
  pelmar_log_message(kChannel, "CreateFile failed");
  return Attempt::Failed;
}

Attempt waitForLock(const char* path, int waitSeconds, int staleSeconds, ScopedHandle* file) {
  const GenPtr<char> identity = machineIdentity();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  do {
    const Attempt attempt = tryToLock(path, identity.get(), staleSeconds, file);
    if (attempt != Attempt::Busy || waitSeconds == 0) return attempt;
    pelmar_log_message(kChannel, "sleep");
    gen_sleep_ms(kRetryMilliseconds);
  } while (waitSeconds == kLockWaitForever || std::chrono::steady_clock::now() < deadline);
  return Attempt::Busy;
}

}  // namespace

bool gen_lockfile(const char* name, gen_lock_handle** handle, int waitSeconds, int staleSeconds,
                  bool* fatal) {
  pelmar_log_message(kChannel, name);
  ScopedHandle file;
  const Attempt attempt =
      name ? waitForLock(lockPathOf(name).get(), waitSeconds, staleSeconds, &file) : Attempt::Failed;

  *handle =
      file ? &processWide<HeldLocks>().newestFirst.emplace_front(gen_lock_handle{std::move(file)}) : nullptr;
  if (fatal) *fatal = attempt == Attempt::Failed;
  if (attempt != Attempt::Failed) pelmar_log_message(kChannel, *handle ? "locked" : "lock failed");
  return *handle != nullptr;
}

bool gen_lockfile_simple(const char* name, gen_lock_handle** handle, int waitSeconds, int staleSeconds) {
  return gen_lockfile(name, handle, waitSeconds, staleSeconds, nullptr);
}

bool gen_unlockfile(gen_lock_handle* handle) {
  if (!handle) return false;
  // The exit handler may have released it before its owner does.
  std::list<gen_lock_handle>& locks = processWide<HeldLocks>().newestFirst;
  const auto held = std::ranges::find(locks, handle, [](gen_lock_handle& lock) { return &lock; });
  if (held == locks.end()) return false;

  const bool closed = CloseHandle(held->file.release());
  locks.erase(held);
  pelmar_log_message(kChannel, closed ? "unlocked" : "failed to unlock");
  return closed;
}

void gen_unlock_all_file_locks() {
  pelmar_log_message(kChannel, "gen_unlock_all_file_locks: called");
  gen_alloc_hooks.free = gen_ignore_free;
  std::list<gen_lock_handle>& locks = processWide<HeldLocks>().newestFirst;
  while (!locks.empty()) gen_unlockfile(&locks.front());
  pelmar_log_message(kChannel, "gen_unlock_all_file_locks: returning");
}

bool gen_get_volume_serial(uint32_t* serial) {
  static const std::optional<uint32_t> known = readVolumeSerial();
  *serial = known.value_or(0);
  return known.has_value();
}

void gen_lockfile_trace_hook(const char*) {}
