#include "core/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/event_log.h"
#include "core/format.h"
#include "core/memory.h"

namespace {

constexpr const char* prefixes[kMessageCodeCount] = {nullptr,   "disaster", "fatal", "error",
                                                     "warning", "info",     nullptr};
constexpr const char* lorvane_prefixes[kMessageCodeCount] = {
    "ERROR", "ERROR: DISASTER", "ERROR: FATAL", "ERROR", "WARNING", "INFO", nullptr};

char* programName = nullptr;

// One message on its way to the standard error stream, with the bounded copy that the event log gets.
class MessageLine {
 public:
  void vprint(const char* format, va_list args) {
    gen_vfprintf(stderr, format, args);
    const int added = gen_vsnprintf(_text + _length, sizeof _text - _length, format, args);
    _length = std::min(_length + std::max(added, 0), sizeof _text - 1);
  }

  void print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(format, args);
    va_end(args);
  }

  const char* text() const { return _text; }

 private:
  char _text[4096] = "";
  size_t _length = 0;
};

const char* severityWord(uint32_t code) {
  if (code >= kMessageCodeCount) return nullptr;
  return gen_use_lorvane_prefixes ? lorvane_prefixes[code] : prefixes[code];
}

}  // namespace

GenMessageHook gen_message_hook = gen_domessage;
GenMessageHook gen_assert_message_hook = gen_domessage;
void (*gen_print_hook)(const char* format, va_list args) = gen_vprintf_stderr;

bool gen_use_lorvane_prefixes = false;
int gen_error_count[kMessageCodeCount] = {};
int gen_error_total = 0;

void gen_domessage(uint32_t code, const char* format, va_list args) {
  int error = 0;
  if (code > kMessageWithErrno) {
    code -= kMessageWithErrno;
    error = errno;
  }
  if (code < kMessageCodeCount) ++gen_error_count[code];
  if (code <= kMessageError) ++gen_error_total;

  std::fflush(stdout);  // what was printed earlier comes first
  MessageLine line;
  if (programName && *programName && code != kMessagePlain) line.print("%s: ", programName);
  const char* severity = severityWord(code);
  if (severity) line.print("%s: ", severity);
  if (format) line.vprint(format, args);
  if (error != 0) line.print(": %s", std::strerror(error));
  if (error != 0 || (format && !std::string_view(format).ends_with('\n'))) std::fputc('\n', stderr);
  std::fflush(stderr);
  if (error != 0) errno = 0;

  PELMAR_LogMessage(severity ? severity : "DOMESSAGE Unknown Code", line.text());
}

void gen_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gen_message_hook(kMessageError, format, args);
  va_end(args);
}

void gen_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gen_message_hook(kMessageWarning, format, args);
  va_end(args);
}

void gen_info(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gen_message_hook(kMessageInfo, format, args);
  va_end(args);
}

void gen_message(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gen_message_hook(kMessagePlain, format, args);
  va_end(args);
}

void gen_perror(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gen_message_hook(kMessageFatal + kMessageWithErrno, format, args);
  va_end(args);
}

void gen_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gen_print_hook(format, args);
  va_end(args);
}

void gen_vprintf_stderr(const char* format, va_list args) {
  gen_vfprintf(stderr, format, args);
  std::fflush(stderr);
}

const char* gen_getprogname() { return programName; }

const char* gen_set_progname(const char* name) {
  const GenPtr<char> previous(programName);  // `name` may be this very text
  programName = name ? gen_strprintf("%s", name) : nullptr;
  return programName;
}
