// Reports to the user. A message goes to the standard error stream behind the program's name and its
// severity, is counted, and is copied to the event log. None of these functions ends the process.
#pragma once

#include <cstdarg>
#include <cstdint>

enum gen_message_code : uint32_t {
  kMessageBare = 0,  // no severity word
  kMessageDisaster = 1,
  kMessageFatal = 2,
  kMessageError = 3,
  kMessageWarning = 4,
  kMessageInfo = 5,
  kMessagePlain = 6,  // neither the program's name nor a severity word
  kMessageCodeCount = 7,
  kMessageWithErrno = 100,  // added to a code: the text of errno follows the message
};

using GenMessageHook = void (*)(uint32_t code, const char* format, va_list args);

extern GenMessageHook gen_message_hook;
extern GenMessageHook gen_assert_message_hook;
extern void (*gen_print_hook)(const char* format, va_list args);

// Chooses the upper-case severity words.
extern bool gen_use_lorvane_prefixes;

extern int gen_error_count[kMessageCodeCount];
extern int gen_error_total;  // all codes up to kMessageError

// The default of both message hooks. It adds a line feed when the format does not end in one.
void gen_domessage(uint32_t code, const char* format, va_list args);

void gen_error(const char* format, ...);
void gen_warning(const char* format, ...);
void gen_info(const char* format, ...);
void gen_message(const char* format, ...);

// A fatal message with the text of errno.
void gen_perror(const char* format, ...);

// Prints through the print hook, whose default is gen_vprintf_stderr.
void gen_printf(const char* format, ...);
void gen_vprintf_stderr(const char* format, va_list args);

// The name in front of every message; null until it is set.
const char* gen_getprogname();

// Stores and returns a copy of `name`, which may be null.
const char* gen_set_progname(const char* name);
