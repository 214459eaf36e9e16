/*
 * Tests the lock functions with real lock files and with lock_holder.exe processes as rivals. The
 * lock of file.txt is file.lock beside it, which holds the owner's process id, the length of the
 * machine's identity and that identity. Tests either take the lock or plant such a record with a
 * chosen age, then check when it may be taken over: at once from a dead process of this machine,
 * otherwise only by age. Failures that waiting cannot mend are told apart by the fatal flag, and
 * captured messages and log entries show the path taken.
 */
#include "system/files/lock_file.h"

#include <gmock/gmock.h>
#include <sys/utime.h>
#include <windows.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/memory.h"
#include "core/os.h"
#include "support/child_process.h"
#include "support/event_log_host.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"
#include "support/wire_bytes.h"
#include "system/platform/process.h"

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

// Process ids are far smaller.
constexpr int32_t kDeadPid = 0x7f0d1a0a;

// Builds the identity independently of the library, from the serial number of drive C: in
// hexadecimal; NamesItsOwner compares it with a real record.
std::string thisMachine() {
  DWORD serial = 0;
  GetVolumeInformationA("C:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0);
  std::ostringstream identity;
  identity << "Disk" << std::hex << serial;
  return identity.str();
}

// The stored length counts the closing null: "Elsewhere" has 9 characters and is written with 10.
std::string body(int32_t pid, const std::string& identity) {
  return words({pid, std::ssize(identity) + 1}) + identity + '\0';
}

class LockFile : public testing::Test {
 protected:
  ~LockFile() override { gen_unlockfile(handle); }

  // Lets go of the fixture's own lock first, since a second attempt in the same process fails like
  // that of a rival.
  bool lock(int waitSeconds = 0, int staleSeconds = kLockNeverStale) {
    gen_unlockfile(handle);
    return gen_lockfile(name.c_str(), &handle, waitSeconds, staleSeconds, &fatal);
  }

  // Plants a lock file that no process holds open. The fixture's own lock has to go first, as it
  // would keep the file from being written; then both file times are moved back by the age.
  void leaveBehind(const std::string& content, int ageSeconds = 0) {
    gen_unlockfile(std::exchange(handle, nullptr));
    dir.write("file.lock", content);
    __utimbuf64 times{std::time(nullptr) - ageSeconds, std::time(nullptr) - ageSeconds};
    ASSERT_EQ(_utime64(lockPath.c_str(), &times), 0);
  }

  TempDir dir;
  const std::string name = dir.path("file.txt");
  const std::string lockPath = dir.path("file.lock");
  const std::string holderProgram = builtFile("lock_holder.exe");
  gen_lock_handle* handle = nullptr;
  // Starts as true, so that a test expecting false proves that gen_lockfile set it.
  bool fatal = true;
  MessageCapture messages;
};

}  // namespace

TEST_F(LockFile, ExistsOnlyWhileItIsHeld) {
  EventLogHost log;
  ASSERT_TRUE(lock());
  EXPECT_FALSE(fatal);
  EXPECT_TRUE(dir.exists("file.lock"));

  // Begins as a non-null handle to show that a failed attempt sets it to null.
  gen_lock_handle* second = handle;
  EXPECT_FALSE(gen_lockfile_simple(name.c_str(), &second, 0, 0));
  EXPECT_EQ(second, nullptr);

  EXPECT_TRUE(gen_unlockfile(std::exchange(handle, nullptr)));
  EXPECT_FALSE(dir.exists("file.lock"));
  EXPECT_FALSE(gen_unlockfile(nullptr));
  EXPECT_THAT(log.messages("gen_lockfile"), ElementsAre(name, "locked", name, "lock failed", "unlocked"));
}

TEST_F(LockFile, NamesItsOwner) {
  ASSERT_TRUE(lock());
  // Nobody else can open the file, but the record begins with its handle.
  const HANDLE file = *reinterpret_cast<HANDLE*>(handle);
  char content[64];
  DWORD size = 0;
  // Writing the record left the file position behind it, so reading has to start over from the
  // beginning.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  ASSERT_TRUE(ReadFile(file, content, sizeof content, &size, nullptr));
  EXPECT_EQ(std::string(content, size), body(gen_getpid(), thisMachine()));
}

TEST_F(LockFile, OfADirectoryLiesBesideIt) {
  // The extension of file.txt gives way to ".lock", but a directory keeps its whole name: the
  // separator at the end becomes "_" and ".lock" follows.
  const std::string stem = "a.extension_that_is_longer_than_that_of_a_lock";
  for (const char end : {'/', '\\', ':'}) {
    EXPECT_TRUE(gen_lockfile_simple((dir.path(stem) + end).c_str(), &handle, 0, kLockNeverStale));
    EXPECT_TRUE(dir.exists(stem + "_.lock")) << end;
    gen_unlockfile(std::exchange(handle, nullptr));
  }
}

TEST_F(LockFile, KeepsOutOthersUntilItsHolderIsKilled) {
  ChildProcess holder({holderProgram, name});
  ASSERT_EQ(holder.readLine(), "locked");
  EventLogHost log;
  const uint32_t start = os_tick_count();
  // Even a stale age of 0 must not break the lock of a holder that is alive.
  EXPECT_FALSE(lock(1, 0));
  // The margin of 50 ms allows for the coarse steps of the tick counter.
  EXPECT_GE(os_tick_count() - start, 950u);
  EXPECT_FALSE(fatal);
  EXPECT_THAT(log.messages("gen_lockfile"), Contains("sleep").Times(AllOf(testing::Ge(1), testing::Le(11))));

  // A killed process cannot unlock, so the next attempt has to succeed without its help.
  holder.kill();
  EXPECT_TRUE(lock(20));
}

TEST_F(LockFile, LetsTwoProcessesTakeTurns) {
  // Holding the lock keeps both children waiting until the start value is written, so that they
  // compete from the first step.
  ASSERT_TRUE(lock());
  ChildProcess first({holderProgram, name, "30"});
  ChildProcess second({holderProgram, name, "30"});
  ASSERT_EQ(first.readLine(), "started");
  ASSERT_EQ(second.readLine(), "started");
  dir.write("file.txt", "100");
  gen_unlockfile(std::exchange(handle, nullptr));

  first.finish();
  second.finish();
  // 100 + 30 + 30; if both had read the same number once, an increment would be lost.
  EXPECT_EQ(dir.read("file.txt"), "160");
}

TEST_F(LockFile, OfADeadOwnerOnThisMachineIsTakenAtOnce) {
  // This process is alive, so a record with its id must stand.
  leaveBehind(body(gen_getpid(), thisMachine()));
  EXPECT_FALSE(lock());

  // Replaces the first four letters by capitals: the identity has to match regardless of case.
  leaveBehind(body(kDeadPid, "DISK" + thisMachine().substr(4)));
  EXPECT_TRUE(lock(0, 60));
  EXPECT_FALSE(dir.exists("file.lock.lock"));
  EXPECT_THAT(messages.texts, IsEmpty());
}

TEST_F(LockFile, OfADeadOwnerStaysWhileAnotherHoldsTheGuard) {
  leaveBehind(body(kDeadPid, thisMachine()));
  gen_lock_handle* guard = nullptr;
  // The extension "._rlock" is replaced like that of file.txt, so the guard is file.lock.lock.
  // While it is held nobody may remove the stale lock, but waiting could help, hence no fatal
  // failure.
  ASSERT_TRUE(gen_lockfile_simple((lockPath + "._rlock").c_str(), &guard, 0, kLockNeverStale));
  EXPECT_FALSE(lock());
  EXPECT_FALSE(fatal);
  gen_unlockfile(guard);
  EXPECT_TRUE(lock());
}

TEST_F(LockFile, OfAnotherMachineOrCorruptIsBrokenOnlyByAge) {
  const std::string identity = thisMachine() + '\0';
  // In the first case the owner is on another machine, where its id cannot be checked. The others
  // lack the length or give one that is zero, negative, huge or one byte more than what follows.
  for (const std::string& content : {
           body(kDeadPid, "Elsewhere"),
           words({kDeadPid}),
           words({kDeadPid, 0}) + identity,
           words({kDeadPid, -1}) + identity,
           words({kDeadPid, INT32_MAX}) + identity,
           words({kDeadPid, std::ssize(identity) + 1}) + identity,
       }) {
    SCOPED_TRACE(testing::PrintToString(content));
    messages.texts.clear();
    leaveBehind(content, 1000);
    // The file is 1000 seconds old, so neither "never" nor 2000 breaks it, and it must survive
    // both attempts for the limit of 60 to do so.
    EXPECT_FALSE(lock(0, kLockNeverStale));
    EXPECT_FALSE(lock(0, 2000));
    EXPECT_TRUE(lock(0, 60));
    // The id is kDeadPid in decimal. Matching only "10" of the age leaves room for a few seconds
    // of delay beyond 1000.
    EXPECT_THAT(
        messages.texts,
        ElementsAre(AllOf(StartsWith("Breaking lock from pid 2131565066, on " + lockPath + ". It is 10"),
                          EndsWith(" seconds old.\n"))));
  }

  // Two bytes are too few for a process id, so the message can name neither owner nor exact age.
  leaveBehind("ab", 1000);
  EXPECT_TRUE(lock(0, 60));
  EXPECT_EQ(messages.texts.back(), "Breaking lock on " + lockPath + ". It is more than 60 seconds old.\n");
}

TEST_F(LockFile, ThatCannotBeRemovedFailsWithoutWaiting) {
  leaveBehind(body(kDeadPid, thisMachine()));
  // The open stream does not share deletion, so removing the file fails with error 32, a sharing
  // violation.
  const std::ifstream keptOpen(lockPath);
  // Were this failure retried, the endless wait would hang the test. The guard must be released on
  // this way out too.
  EXPECT_FALSE(lock(kLockWaitForever));
  EXPECT_TRUE(fatal);
  EXPECT_FALSE(dir.exists("file.lock.lock"));
  EXPECT_THAT(messages.texts, ElementsAre("Unable to remove stale lock file: " + lockPath + " (errno=32)"));
}

TEST_F(LockFile, InAMissingDirectoryOrWithoutANameFailsWithoutWaiting) {
  const EventLogHost log;
  const std::string missing = dir.path("missing/file");
  for (const char* unusable : {missing.c_str(), static_cast<const char*>(nullptr)}) {
    fatal = false;
    EXPECT_FALSE(gen_lockfile(unusable, &handle, kLockWaitForever, 60, &fatal));
    EXPECT_TRUE(fatal);
  }
}

TEST_F(LockFile, AllAreReleasedAtExitAndNoneTwice) {
  const ScopedValue<GenAllocHooks> hooks(gen_alloc_hooks);
  gen_lock_handle* other = nullptr;
  ASSERT_TRUE(lock());
  ASSERT_TRUE(gen_lockfile_simple(dir.path("other").c_str(), &other, 0, kLockNeverStale));

  gen_unlock_all_file_locks();
  EXPECT_FALSE(dir.exists("file.lock"));
  EXPECT_FALSE(dir.exists("other.lock"));
  // The handle was released with the others, so a second release is refused; the fixture's
  // destructor relies on the same for its own.
  EXPECT_FALSE(gen_unlockfile(other));
}
