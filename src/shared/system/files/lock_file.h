// Lock files, through which processes take turns at a shared file. The lock of "dir/name.ext" is
// "dir/name.lock". The system deletes it when its holder releases it or ends.
#pragma once

#include <cstdint>

struct gen_lock_handle;

constexpr int kLockWaitForever = -1;
constexpr int kLockNeverStale = -1;

// Tries for `waitSeconds`, or once for 0. A lock file that was left behind is removed when its owner on
// this machine has ended or when it is older than `staleSeconds`. On failure *handle is null, and *fatal
// (if given) says whether the cause was worse than a held lock.
bool gen_lockfile(const char* name, gen_lock_handle** handle, int waitSeconds, int staleSeconds, bool* fatal);
bool gen_lockfile_simple(const char* name, gen_lock_handle** handle, int waitSeconds, int staleSeconds);

// Releases the lock and its handle. False for null, and for a lock that is not held.
bool gen_unlockfile(gen_lock_handle* handle);

// Runs when the process exits. It switches the free hook off.
void gen_unlock_all_file_locks();

// The serial number by which a lock file names this machine: that of C:\, or else of the current drive.
// False, and 0, when neither can be read.
bool gen_get_volume_serial(uint32_t* serial);

// Does nothing. It is called for a corrupt lock file, as a place for a breakpoint.
void gen_lockfile_trace_hook(const char* event);
