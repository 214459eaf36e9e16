#include "servicerouter_proxy/client/forwarding_log.h"

#include "core/memory.h"
#include "core/messages.h"
#include "system/platform/process.h"

void ForwardingSTPLog::writePrefix(const STPSpecClass* originator) {
  const GenPtr<char> time(timeOfDay());
  printf("%s: %s(%d): %s(%d,%d): ", time.get(), gen_getprogname(), gen_getpid(),
         originator ? originator->groupName() : "NULL originator", originator ? originator->localRN() : 0,
         originator ? originator->remoteRN() : 0);
}

void ForwardingSTPLog::output(const char* text) {
  _client->send_LogMessageEvent(text, /*wait=*/false, nullptr, nullptr);
}
