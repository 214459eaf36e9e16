#include "system/switches/host_processors.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "support/scoped_switch.h"
#include "system/platform/environment.h"

TEST(HostProcessors, APositiveVariableOverridesTheCount) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const int real = static_cast<int>(info.dwNumberOfProcessors);
  for (const char* unusable : {"", "0", "-3", "abc", "0x100000400"}) {
    gen_setenv("QEL_NUM_HOST_PROCESSORS", unusable);
    EXPECT_EQ(gen_host_processors(), real) << unusable;
  }
  gen_setenv("QEL_NUM_HOST_PROCESSORS", "0x400");
  EXPECT_EQ(gen_host_processors(), 1024);
  const ScopedSwitch off("HostProcessorsEnvVariable", false);
  EXPECT_EQ(gen_host_processors(), real);
}
