#include "startup/shared_library.h"

#include <windows.h>

#include <string>
#include <utility>

#include "core/event_log.h"
#include "core/format.h"
#include "core/messages.h"
#include "core/os.h"
#include "system/switches/gen_switch_args.h"

namespace {

DWORD keptError = ERROR_SUCCESS;

// A call that succeeds leaves the system's last error as some earlier call set it.
template <typename Result>
Result keepingError(Result result) {
  keptError = result ? ERROR_SUCCESS : GetLastError();
  return result;
}

}  // namespace

void* qel_open_shared_library(const char* path, int /*mode*/) {
  const TraceScope scope("qel_open_shared_library: %s", path);
  const HMODULE library = keepingError(LoadLibraryA(path));
  if (!library) return nullptr;
  {
    const TraceScope switches("qel_open_shared_library: GSwitch_RegisterSharedLibrary");
    GSwitch_RegisterSharedLibrary(path, library);
  }
  // Only marks the place: the event log is not handed on.
  const TraceScope logging("qel_open_shared_library: QELLog_RegisterSharedLibrary");
  return library;
}

bool qel_close_shared_library(void* library) {
  return keepingError(FreeLibrary(static_cast<HMODULE>(library)));
}

void* qel_get_shared_library_func_ptr(void* library, const char* name) {
  const TraceScope scope("qel_get_shared_library_func_ptr: %s", name);
  return reinterpret_cast<void*>(keepingError(GetProcAddress(static_cast<HMODULE>(library), name)));
}

void* qel_resolve_shared_library_func(void* library, const char* name) {
  void* function = qel_get_shared_library_func_ptr(library, name);
  if (!function) gen_error("Could not resolve \"%s\"", name);
  return function;
}

const char* qel_shared_library_error() {
  const DWORD error = std::exchange(keptError, ERROR_SUCCESS);
  static char text[100];
  if (const std::string systemText = os_error_text(error); !systemText.empty()) {
    gen_snprintf(text, sizeof text, "%s", systemText.c_str());
  } else {
    gen_snprintf(text, sizeof text, "Unknown dynamic library error: %d", static_cast<int>(error));
  }
  return text;
}
