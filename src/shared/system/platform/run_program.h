// Running another program to its end or in place of this one, and limiting this one's run time.
#pragma once

// Whether this process has one for a child to share.
bool hasConsole();

// Waits for the command and returns its exit code, or -1. The child shares the standard streams unless
// `letters`, which may be null, holds a 'q'.
int gen_spawn(const char* commandLine, const char* letters);
inline int gen_system(const char* commandLine) { return gen_spawn(commandLine, ""); }

// A new text in quotes, which the C run time reads back as the one argument `text`. Empty stays empty.
char* gen_quote_arg(const char* text);

// Runs the program in place of this process, with the null-terminated `argv`, and returns only on failure.
// A program without a folder is searched for along PATH, and one without extension as ".com", ".exe",
// ".bat" and ".cmd". A script is run as scriptCommand describes, and not at all when an argument holds a
// line break.
int gen_execvp_quoted(const char* program, const char* const* argv);

// Has the system end this process after so much user time. A refusal ends it at once.
void gen_set_cpu_time_limit(int seconds);
