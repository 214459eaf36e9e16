#include "system/switches/host_processors.h"

#include <windows.h>

#include "system/platform/environment.h"
#include "system/switches/gen_switch.h"
#include "text/numbers.h"

DEFINE_GSWITCH(HostProcessorsEnvVariable, true);

int gen_host_processors() {
  if (gen_switch_value(&HostProcessorsEnvVariable)) {
    const int64_t count = gen_strtoll(gen_getenv("QEL_NUM_HOST_PROCESSORS", ""), nullptr, 0);
    if (count > 0 && count <= INT32_MAX) return static_cast<int>(count);
  }
  SYSTEM_INFO info;
  GetNativeSystemInfo(&info);
  return static_cast<int>(info.dwNumberOfProcessors);
}
