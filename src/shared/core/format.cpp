#include "core/format.h"

#include <algorithm>

#include "core/exit.h"
#include "core/format_engine.h"
#include "core/memory.h"

namespace {

struct BufferOutput {
  char* next;
  size_t room;

  static void put(char c, void* user) {
    auto& self = *static_cast<BufferOutput*>(user);
    if (self.room == 0) return;
    *self.next++ = c;
    --self.room;
  }
};

// Collects characters, since an unbuffered stream would make a system call for each.
class StreamOutput {
 public:
  explicit StreamOutput(FILE* stream) : _stream(stream) {}

  static void put(char c, void* user) {
    auto& self = *static_cast<StreamOutput*>(user);
    if (self._pending == sizeof self._chunk) self.flush();
    self._chunk[self._pending++] = c;
  }

  // Returns how many characters the stream has accepted in all.
  int flush() {
    _accepted += static_cast<int>(std::fwrite(_chunk, 1, _pending, _stream));
    _pending = 0;
    return _accepted;
  }

 private:
  FILE* _stream;
  char _chunk[512];
  size_t _pending = 0;
  int _accepted = 0;
};

}  // namespace

int gen_snprintf(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = gen_vsnprintf(buffer, size, format, args);
  va_end(args);
  return length;
}

int gen_vsnprintf(char* buffer, size_t size, const char* format, va_list args) {
  return gen_vsnprintf_checked(buffer, size, format, args, nullptr);
}

int gen_vsnprintf_checked(char* buffer, size_t size, const char* format, va_list args,
                          int (*onError)(int error)) {
  BufferOutput output{buffer, size > 0 ? size - 1 : 0};
  GenFormatError error = kFormatOk;
  va_list cursor;
  va_copy(cursor, args);
  const int length = gen_format_engine(&output, size > 0 ? BufferOutput::put : nullptr, format, &cursor,
                                       onError ? &error : nullptr);
  va_end(cursor);
  if (size > 0) *output.next = '\0';
  return error != kFormatOk ? onError(error) : length;
}

char* gen_strprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = gen_vstrprintf(format, args);
  va_end(args);
  return text;
}

char* gen_vstrprintf(const char* format, va_list args) {
  const size_t size = static_cast<size_t>(std::max(gen_vsnprintf(nullptr, 0, format, args), 0)) + 1;
  char* text = gen_alloc_array<char>(size);
  gen_vsnprintf(text, size, format, args);
  return text;
}

int gen_fprintf(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int accepted = gen_vfprintf(stream, format, args);
  va_end(args);
  return accepted;
}

int gen_vfprintf(FILE* stream, const char* format, va_list args) {
  if (!stream || !format) return -1;
  StreamOutput output(stream);
  gen_vcbprintf(&output, StreamOutput::put, format, args);
  return output.flush();
}

char* gen_str64(char* buffer, int64_t value, char style) {
  constexpr size_t kLongestNumber = sizeof "-9223372036854775808";
  if (!buffer) gen_message_exit(kFailureExitCode, "gen_str64(): Buffer to fill is NULL");
  if (style != 'x' && style != 'd') {
    gen_message_exit(kFailureExitCode, "gen_str64(): Unrecognized format character");
  }
  gen_snprintf(buffer, kLongestNumber, style == 'x' ? "%I64x" : "%I64d", value);
  return buffer;
}
