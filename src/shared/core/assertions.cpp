#include "core/assertions.h"

#include <cstdarg>
#include <string_view>

#include "core/exit.h"
#include "core/format.h"
#include "core/memory.h"
#include "core/messages.h"

void gen_assert(bool condition, const char* expression, const char* file, int line, int tag) {
  if (condition) return;
  gen_fatal_event("ASSERT");

  char tagText[32] = "";
  if (tag != 0) gen_snprintf(tagText, sizeof tagText, "[%d] ", tag);
  const char* program = gen_getprogname() ? gen_getprogname() : "";
  const char* in = *program ? " in " : "";
  if (expression && std::string_view(expression) != "x") {
    gen_assert_print("Assertion (%s) %sfailed in '%s' on line %d%s%s", expression, tagText, file, line, in,
                     program);
  } else {
    gen_assert_print("Assertion %sfailed in '%s' on line %d%s%s", tagText, file, line, in, program);
  }
  gen_exit(kFailureExitCode);
}

void gen_assertf(bool condition, const char* format, ...) {
  if (condition) return;
  gen_fatal_event("GEN_ASSERT");

  va_list args;
  va_start(args, format);
  gen_message_hook(kMessageBare, GenPtr<char>(gen_strprintf("assertion: %s", format ? format : "")).get(),
                   args);
  va_end(args);
  gen_exit(kFailureExitCode);
}

void gen_assert_print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gen_assert_message_hook(kMessagePlain, format, args);
  va_end(args);
}
