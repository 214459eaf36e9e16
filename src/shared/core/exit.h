// The ways out of the process. All of them lead through the exit hook.
#pragma once

#include <cstddef>

constexpr int kFailureExitCode = 1;
constexpr int kOutOfMemoryExitCode = 3;

// Must not return.
extern void (*gen_exit_hook)(int code);

// Set once the process has begun to exit through the default hook.
extern bool gen_exiting;

// Runs the exit-time functions with the free hook switched off. A second call ends the process at once.
[[noreturn]] void gen_default_exit(int code);

// Calls the exit hook.
[[noreturn]] void gen_exit(int code);
[[noreturn]] void gen_exit_zero();

// Reports the message, as a fatal one unless `code` is 0, and exits with `code`.
[[noreturn]] void gen_message_exit(int code, const char* format, ...);

// The same, always fatal, with the text of errno behind the message.
[[noreturn]] void gen_perror_exit(int code, const char* format, ...);

// Reports without allocating and without the message hook, and exits.
[[noreturn]] void gen_out_of_memory(size_t size);

// Does nothing. It is called before each fatal exit, as a place for a breakpoint.
int gen_fatal_event(const char* tag, int unused = 0);
