#include "core/exit.h"

#include <cstdarg>
#include <cstdlib>

#include "core/format.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/os.h"

void (*gen_exit_hook)(int code) = gen_default_exit;
bool gen_exiting = false;

void gen_default_exit(int code) {
  if (gen_exiting) std::_Exit(code);
  gen_exiting = true;
  gen_alloc_hooks.free = gen_ignore_free;
  std::exit(code);
}

void gen_exit(int code) {
  gen_exit_hook(code);
  std::_Exit(code);  // no caller can go on, whatever the hook thinks
}

void gen_exit_zero() { gen_exit(0); }

void gen_message_exit(int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  gen_message_hook(code != 0 ? kMessageFatal : kMessageBare, format, args);
  va_end(args);
  gen_exit(code);
}

void gen_perror_exit(int code, const char* format, ...) {
  gen_fatal_event("PERROR_EXIT");
  va_list args;
  va_start(args, format);
  gen_message_hook(kMessageFatal + kMessageWithErrno, format, args);
  va_end(args);
  gen_exit(code);
}

void gen_out_of_memory(size_t size) {
  if (const char* name = gen_getprogname()) {
    os_write_stderr(name);
    os_write_stderr(": ");
  }
  char line[80];
  gen_snprintf(line, sizeof line, "fatal: Out of memory (0x%016zX bytes requested)\n", size);
  os_write_stderr(line);
  gen_fatal_event("OUT_OF_MEM");
  gen_exit(kOutOfMemoryExitCode);
}

int gen_fatal_event(const char*, int) { return 0; }
