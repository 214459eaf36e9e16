#include "system/platform/machine.h"

#include <gmock/gmock.h>
#include <windows.h>

#include "support/child_process.h"
#include "support/environment_keeper.h"
#include "support/temp_dir.h"
#include "system/platform/environment.h"
#include "system/platform/machine_name.h"
#include "system/platform/process.h"
#include "system/platform/system_function.h"
#include "system/platform/windows_version.h"

using testing::StartsWith;

TEST(Environment, AnEmptyVariableCountsAsUnset) {
  const std::string longValue(20000, 'v');
  EXPECT_TRUE(gen_setenv("SOME_NAME", longValue.c_str()));
  EXPECT_EQ(gen_getenv("SOME_NAME", "default"), longValue);
  for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
    gen_setenv("SOME_NAME", "value");
    EXPECT_TRUE(gen_setenv("SOME_NAME", empty));
    EXPECT_STREQ(gen_getenv("SOME_NAME", "default"), "default");
    EXPECT_FALSE(gen_setenv(empty, "value"));
    EXPECT_EQ(gen_getenv_opt(empty), nullptr);
  }
}

TEST(Environment, ANameCannotSetAnotherVariable) {
  EXPECT_FALSE(gen_setenv("SOME_NAME=a", "b"));
  EXPECT_EQ(gen_getenv_opt("SOME_NAME"), nullptr);
}

// So that tests which run in one process see none of each other's variables.
TEST(Environment, IsPutBackAfterEachTest) {
  gen_setenv("KEPT_CHANGED", "before");
  gen_setenv("KEPT_REMOVED", "before");
  EnvironmentKeeper keeper;
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  keeper.OnTestStart(test);
  gen_setenv("KEPT_CHANGED", "after");
  gen_setenv("KEPT_REMOVED", nullptr);
  gen_setenv("KEPT_ADDED", "new");
  keeper.OnTestEnd(test);
  EXPECT_STREQ(gen_getenv_opt("KEPT_CHANGED"), "before");
  EXPECT_STREQ(gen_getenv_opt("KEPT_REMOVED"), "before");
  EXPECT_EQ(gen_getenv_opt("KEPT_ADDED"), nullptr);
}

TEST(Process, IsAliveUntilItExitsEvenWhileAHandleIsOpen) {
  const TempDir dir;
  ChildProcess child({builtFile("lock_holder.exe"), dir.path("file")});
  EXPECT_TRUE(gen_process_alive(child.pid()));
  child.finish();
  EXPECT_FALSE(gen_process_alive(child.pid()));
  EXPECT_FALSE(gen_process_alive(-1));
}

TEST(Process, LowersAndRestoresItsPriority) {
  EXPECT_TRUE(gen_set_priority(1));
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), DWORD{IDLE_PRIORITY_CLASS});
  EXPECT_TRUE(gen_set_priority(-1));
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), DWORD{NORMAL_PRIORITY_CLASS});
}

TEST(Machine, TellsItsSizesAndItsSystem) {
  const TempDir dir;
  EXPECT_GT(gen_total_memory(), size_t{64} << 20);
  EXPECT_GT(gen_disk_free(dir.path().c_str()), 0u);
  EXPECT_EQ(gen_disk_free(dir.path("no/such").c_str()), 0u);

  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_TRUE(GetVersionExA(&version));
  EXPECT_FALSE(gen_is_win98());
  EXPECT_TRUE(gen_is_winxp_or_later());
  EXPECT_TRUE(gen_is_vista_or_later());
  EXPECT_EQ(gen_is_win8_or_later(), version.dwMajorVersion * 10 + version.dwMinorVersion >= 62);

  for (const std::string& path : {dir.path("file"), dir.path() + "\\", std::string(5000, 'x')}) {
    EXPECT_FALSE(gen_is_mvfs(path.c_str()));
  }
}

TEST(Names, OfTheMachineAndOfWindowsAreTheSystems) {
  char host[256];
  DWORD size = sizeof host;
  ASSERT_TRUE(GetComputerNameExA(ComputerNamePhysicalDnsHostname, host, &size));
  EXPECT_STRCASEEQ(gen_short_hostname(), host);
  EXPECT_THAT(gen_hostname(true), StartsWith(gen_short_hostname()));

  EXPECT_THAT(gen_os_name(0), StartsWith("Windows"));
  EXPECT_STREQ(gen_os_name(0), gen_os_name(1));
  EXPECT_NE(gen_os_name(0), gen_os_name(1));
  EXPECT_EQ(gen_os_name(2), nullptr);
}

TEST(Names, OfWindowsFollowItsVersion) {
  EXPECT_EQ(windowsName(1, 4, 0, ""), "Windows 95");
  EXPECT_EQ(windowsName(1, 4, 90, ""), "Windows 98");
  EXPECT_EQ(windowsName(2, 4, 0, ""), "Windows NT");
  EXPECT_EQ(windowsName(2, 6, 1, "Service Pack 1"), "Windows 7 Service Pack 1");
  EXPECT_EQ(windowsName(2, 6, 2, ""), "Windows");
}

TEST(SystemFunction, IsNullWhenTheSystemLacksIt) {
  EXPECT_EQ(systemFunction<decltype(GetCurrentProcessId)>("KERNEL32", "GetCurrentProcessId")(),
            GetCurrentProcessId());
  EXPECT_EQ(systemFunctionAddress("KERNEL32", "NoSuchFunction"), nullptr);
  EXPECT_EQ(systemFunctionAddress("NoSuchLibrary", "GetCurrentProcessId"), nullptr);
}
