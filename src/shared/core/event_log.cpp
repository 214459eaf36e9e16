#include "core/event_log.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/format.h"
#include "core/keep_errors.h"

namespace {

struct HostFree {
  void operator()(char* text) const { pelmar_registration().free(text); }
};

std::unique_ptr<char, HostFree> allocateFromHost(size_t size) {
  const pelmar_registration_block& host = pelmar_registration();
  return std::unique_ptr<char, HostFree>(host.alloc && host.free ? static_cast<char*>(host.alloc(size, 1))
                                                                 : nullptr);
}

template <typename T>
void logValue(const char* channel, T value, pelmar_record_type type) {
  pelmar_log_record(channel, &value, type, 0);
}

const char* firstText(va_list args) {
  va_list cursor;
  va_copy(cursor, args);
  const char* text = va_arg(cursor, const char*);
  va_end(cursor);
  return text;
}

}  // namespace

pelmar_scope pelmar_stack_scope = {"Stack", 0};

void pelmar_log_vformat(const char* channel, uint32_t type, const char* format, va_list args,
                        uint32_t value) {
  if (!pelmar_is_connected()) return;
  // A lone text needs no formatting, and so no memory from the host.
  if (format && std::string_view(format) == "%s") {
    return pelmar_log_record(channel, firstText(args), type, value);
  }

  const KeepErrors keep;
  char shortText[128];
  const int needed = gen_vsnprintf(shortText, sizeof shortText, format, args);
  if (needed >= std::ssize(shortText)) {
    const size_t size = std::min<size_t>(needed, PELMAR_MAX_TEXT_BYTES) + 1;
    if (const auto longText = allocateFromHost(size)) {
      gen_vsnprintf(longText.get(), size, format, args);
      return pelmar_log_record(channel, longText.get(), type, value);
    }
  }
  pelmar_log_record(channel, shortText, type, value);
}

pelmar_thread_log* PELMAR_GetThreadLog() { return pelmar_get_thread_log(); }

void gen_log_thread_init() { pelmar_get_thread_log(); }

void pelmar_noop() {}

void PELMAR_LogMessage(const char* channel, const char* text) {
  pelmar_log_record(channel, text, PELMAR_RECORD_MESSAGE, 0);
}

void PELMAR_LogMessageF(const char* channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PELMAR_LogMessageV(channel, format, args);
  va_end(args);
}

void PELMAR_LogMessageV(const char* channel, const char* format, va_list args) {
  pelmar_log_vformat(channel, PELMAR_RECORD_MESSAGE, format, args, 0);
}

void PELMAR_LogMessage_5(const char* channel, const char* text) {
  pelmar_log_record(channel, text, PELMAR_RECORD_MESSAGE_5, 0);
}

void PELMAR_LogMessageF_5(const char* channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PELMAR_LogMessageV_5(channel, format, args);
  va_end(args);
}

void PELMAR_LogMessageV_5(const char* channel, const char* format, va_list args) {
  pelmar_log_vformat(channel, PELMAR_RECORD_MESSAGE_5, format, args, 0);
}

void PELMAR_LogInt32_6(const char* channel, int32_t value) {
  logValue(channel, value, PELMAR_RECORD_INT32_6);
}

void PELMAR_LogInt32_7(const char* channel, int32_t value) {
  logValue(channel, value, PELMAR_RECORD_INT32_7);
}

void PELMAR_LogInt32_8(const char* channel, int32_t value) {
  logValue(channel, value, PELMAR_RECORD_INT32_8);
}

void PELMAR_LogInt32_9(const char* channel, int32_t value) {
  logValue(channel, value, PELMAR_RECORD_INT32_9);
}

void PELMAR_LogFloat_10(const char* channel, float value) {
  logValue(channel, value, PELMAR_RECORD_FLOAT_10);
}

void PELMAR_LogFloat_11(const char* channel, float value) {
  logValue(channel, value, PELMAR_RECORD_FLOAT_11);
}

void PELMAR_LogUInt64(const char* channel, uint64_t value) { logValue(channel, value, PELMAR_RECORD_UINT64); }

void PELMAR_LogInt64_13(const char* channel, int64_t value) {
  logValue(channel, value, PELMAR_RECORD_INT64_13);
}

void PELMAR_LogInt64_14(const char* channel, int64_t value) {
  logValue(channel, value, PELMAR_RECORD_INT64_14);
}

void PELMAR_LogInt64_15(const char* channel, int64_t value) {
  logValue(channel, value, PELMAR_RECORD_INT64_15);
}

void PELMAR_LogDouble_16(const char* channel, double value) {
  logValue(channel, value, PELMAR_RECORD_DOUBLE_16);
}

void PELMAR_LogDouble_17(const char* channel, double value) {
  logValue(channel, value, PELMAR_RECORD_DOUBLE_17);
}

void PELMAR_LogRawInt(int32_t value, bool flag) {
  logValue(nullptr, value, flag ? PELMAR_RECORD_RAW_INT_20 : PELMAR_RECORD_RAW_INT_21);
}

void PELMAR_ScopeEnter(pelmar_scope* scope, const char* text) {
  if (scope) pelmar_log_record(scope->channel, text, PELMAR_RECORD_SCOPE_ENTER, ++scope->depth);
}

void PELMAR_ScopeEnterF(pelmar_scope* scope, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PELMAR_ScopeEnterV(scope, format, args);
  va_end(args);
}

void PELMAR_ScopeEnterV(pelmar_scope* scope, const char* format, va_list args) {
  if (scope) pelmar_log_vformat(scope->channel, PELMAR_RECORD_SCOPE_ENTER, format, args, ++scope->depth);
}

void PELMAR_ScopeExit(pelmar_scope* scope) { PELMAR_ScopeExitText(scope, nullptr); }

void PELMAR_ScopeExitText(pelmar_scope* scope, const char* text) {
  if (!scope || scope->depth == 0) return;
  pelmar_log_record(scope->channel, text, PELMAR_RECORD_SCOPE_EXIT, scope->depth--);
}

void PELMAR_ScopeExitF(pelmar_scope* scope, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PELMAR_ScopeExitV(scope, format, args);
  va_end(args);
}

void PELMAR_ScopeExitV(pelmar_scope* scope, const char* format, va_list args) {
  if (!scope || scope->depth == 0) return;
  pelmar_log_vformat(scope->channel, PELMAR_RECORD_SCOPE_EXIT, format, args, scope->depth--);
}
