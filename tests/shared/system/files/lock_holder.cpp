// lock_holder <file>: takes the file's lock, says so, and holds it until its input ends.
// lock_holder <file> <times>: raises the number in the file that often, each time under its lock.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "system/files/lock_file.h"
#include "system/platform/clock.h"

namespace {

gen_lock_handle* lock(const char* path) {
  gen_lock_handle* handle = nullptr;
  gen_lockfile_simple(path, &handle, kLockWaitForever, kLockNeverStale);
  return handle;
}

void raiseNumber(const char* path) {
  gen_lock_handle* handle = lock(path);
  int number = 0;
  std::ifstream(path) >> number;
  gen_sleep_ms(2);  // room for a rival that the lock does not keep out
  std::ofstream(path) << number + 1;
  gen_unlockfile(handle);
}

void say(const char* text) {
  std::puts(text);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    say(lock(argv[1]) ? "locked" : "failed");
    std::getchar();
  } else {
    say("started");
    for (int times = std::atoi(argv[2]); times > 0; --times) raiseNumber(argv[1]);
  }
}
