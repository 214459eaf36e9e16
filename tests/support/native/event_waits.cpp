// Natively there are no windows, handles or sockets: a wait sleeps its time and finds nothing.
#include <cstdlib>

#include "core/os.h"
#include "libcxxutil/events/socket_window.h"
#include "libcxxutil/events/system_waits.h"

void* createSocketWindow() {
  static char window;
  return &window;
}

void destroySocketWindow(void*) {}
void wakeWindowOnActivity(uintptr_t, void*, uint32_t) {}
void restoreBlockingMode(uintptr_t, void*) {}
int drainSocketMessages(void*) { return 0; }
void dispatchDdeMessages(void*) {}
void dispatchTimerMessages(void*) {}

WaitResult waitForInputOrHandles(std::span<void* const>, int32_t timeoutMs) {
  os_sleep_ms(static_cast<uint32_t>(timeoutMs));
  return {};
}

// No routine could ever end this wait.
void waitForCompletionRoutine() { std::abort(); }

bool selectSockets(std::span<SocketWatch>, int32_t timeoutMs) {
  os_sleep_ms(static_cast<uint32_t>(timeoutMs));
  return true;
}
