#include <gmock/gmock.h>
#include <windows.h>

#include <cstdlib>

#include "core/event_log.h"
#include "support/event_log_host.h"

namespace {

uint32_t slot = 0;
int timesAsked = 0;

// Exits with 0 when a ring that is found through the slot takes records unless it is busy.
[[noreturn]] void logThroughTheSlot(pelmar_tls_provider provider) {
  EventLogHost host;
  slot = TlsAlloc();
  TlsSetValue(slot, &host.ring);
  host.block.tls_provider = provider;
  PELMAR_SharedLibraryRegistrationCallbackV2(&host.block);
  gen_log_thread_init();

  pelmar_register_v1(nullptr, provider);
  PELMAR_LogMessage("c", "kept");
  host.ring.busy = 1;
  PELMAR_LogMessage("c", "dropped");
  std::_Exit(timesAsked == 1 && host.messages("c") == std::vector<std::string>{"kept"} ? 0 : 1);
}

void provideIndex(uint32_t** index, pelmar_tls_accessor*) {
  ++timesAsked;
  *index = &slot;
}

void provideAccessor(uint32_t** index, pelmar_tls_accessor* accessor) {
  static uint32_t shifted;
  ++timesAsked;
  shifted = slot + 100;
  *index = &shifted;
  *accessor = [](uint32_t key) { return static_cast<pelmar_thread_log*>(TlsGetValue(key - 100)); };
}

}  // namespace

// The provider's answer stays for the life of the process, so each case gets a process of its own.
TEST(EventLogDeathTest, FindsTheRingThroughThreadLocalStorage) {
  EXPECT_EXIT(logThroughTheSlot(provideIndex), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(logThroughTheSlot(provideAccessor), testing::ExitedWithCode(0), "");
}
