#include "libcxxutil/containers/asprintf.h"

#include "core/format.h"
#include "core/messages.h"

char* gen_asprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = gen_vasprintf(format, args);
  va_end(args);
  return text;
}

char* gen_vasprintf(const char* format, va_list args) {
  if (format) return gen_vstrprintf(format, args);
  gen_error("[%s]: Format was NULL (illegal).", "gen_asprintf");
  return nullptr;
}
