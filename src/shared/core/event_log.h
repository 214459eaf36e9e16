// Writes messages, values and trace scopes into the host's event log. Until the host has registered, and
// while a record of the same thread is being written, a record is dropped. errno and the system's last
// error stay as they were. A number in a name is the record's type; what sets two types apart is the
// host's business.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "core/event_log_ring.h"
#include "core/scoped.h"

pelmar_thread_log* PELMAR_GetThreadLog();

void PELMAR_LogMessage(const char* channel, const char* text);
void PELMAR_LogMessageF(const char* channel, const char* format, ...);
void PELMAR_LogMessageV(const char* channel, const char* format, va_list args);
void PELMAR_LogMessage_5(const char* channel, const char* text);
void PELMAR_LogMessageF_5(const char* channel, const char* format, ...);
void PELMAR_LogMessageV_5(const char* channel, const char* format, va_list args);

void PELMAR_LogInt32_6(const char* channel, int32_t value);
void PELMAR_LogInt32_7(const char* channel, int32_t value);
void PELMAR_LogInt32_8(const char* channel, int32_t value);
void PELMAR_LogInt32_9(const char* channel, int32_t value);
void PELMAR_LogFloat_10(const char* channel, float value);
void PELMAR_LogFloat_11(const char* channel, float value);
void PELMAR_LogUInt64(const char* channel, uint64_t value);
void PELMAR_LogInt64_13(const char* channel, int64_t value);
void PELMAR_LogInt64_14(const char* channel, int64_t value);
void PELMAR_LogInt64_15(const char* channel, int64_t value);
void PELMAR_LogDouble_16(const char* channel, double value);
void PELMAR_LogDouble_17(const char* channel, double value);

// A value without a channel: type 20 when `flag` is set, else 21.
void PELMAR_LogRawInt(int32_t value, bool flag);

struct pelmar_scope {
  const char* channel = nullptr;
  uint32_t depth = 0;
};

// The scope of all traced calls, on the channel "Stack".
extern pelmar_scope pelmar_stack_scope;

// A null scope, and an exit at depth 0, do nothing.
void PELMAR_ScopeEnter(pelmar_scope* scope, const char* text);
void PELMAR_ScopeEnterF(pelmar_scope* scope, const char* format, ...);
void PELMAR_ScopeEnterV(pelmar_scope* scope, const char* format, va_list args);
void PELMAR_ScopeExit(pelmar_scope* scope);
void PELMAR_ScopeExitText(pelmar_scope* scope, const char* text);
void PELMAR_ScopeExitF(pelmar_scope* scope, const char* format, ...);
void PELMAR_ScopeExitV(pelmar_scope* scope, const char* format, va_list args);

// Brackets a traced call on pelmar_stack_scope.
class TraceScope : Pinned {
 public:
  explicit TraceScope(const char* text) { PELMAR_ScopeEnter(&pelmar_stack_scope, text); }
  template <typename First, typename... Rest>
  TraceScope(const char* format, First first, Rest... rest) {
    PELMAR_ScopeEnterF(&pelmar_stack_scope, format, first, rest...);
  }
  ~TraceScope() { PELMAR_ScopeExit(&pelmar_stack_scope); }
};

// The library's own names for the calls that it makes most.
inline constexpr auto& pelmar_log_message = PELMAR_LogMessage;
inline constexpr auto& pelmar_log_printf = PELMAR_LogMessageF;
inline constexpr auto& pelmar_scope_enter = PELMAR_ScopeEnter;
inline constexpr auto& pelmar_scope_exit = PELMAR_ScopeExit;

// Logs a formatted text as a record of `type`. Without memory from the host it is cut to 127 characters.
void pelmar_log_vformat(const char* channel, uint32_t type, const char* format, va_list args, uint32_t value);

// Has the host make the calling thread's ring now.
void gen_log_thread_init();

void pelmar_noop();
