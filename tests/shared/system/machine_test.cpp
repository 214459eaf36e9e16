#include "system/machine.h"

#include <gmock/gmock.h>
#include <windows.h>

#include "core/memory.h"
#include "support/child_process.h"
#include "support/scoped_switch.h"
#include "support/temp_dir.h"
#include "system/environment.h"
#include "system/file_size.h"
#include "system/host_processors.h"
#include "system/path_hash.h"
#include "system/process.h"
#include "system/windows_version.h"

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

TEST(Machine, APositiveVariableOverridesTheProcessorCount) {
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

TEST(FileSize, IsCutAndExtended) {
  const TempDir dir;
  const std::string path = dir.write("file", "abc\x1a");
  EXPECT_EQ(gen_truncate(path.c_str(), 6), 0);
  EXPECT_EQ(dir.read("file"), std::string("abc\x1a\0\0", 6));
  EXPECT_EQ(gen_truncate(path.c_str(), 2), 0);
  EXPECT_EQ(gen_truncate(path.c_str(), -1), -1);
  EXPECT_EQ(gen_vfile_size(path.c_str()), 2);

  EXPECT_EQ(gen_truncate(dir.path("missing").c_str(), 0), -1);
  EXPECT_EQ(gen_vfile_size(dir.path("missing").c_str()), -1);
}

TEST(PathHash, IsOfTheFullPath) {
  const GenPtr<gen_path_hash_record> hash(
      gen_path_hash_copy(gen_path_hash("c:/dir/../a_long_file_name.\xe9")));
  EXPECT_EQ(*hash, (gen_path_hash_record{0xe6c7ea23, 0xa4dbf93b, 0x92d5267f}));
  EXPECT_TRUE(gen_path_hash_equal(hash.get(), gen_path_hash("C:\\a_long_file_name.\xe9")));
  EXPECT_FALSE(gen_path_hash_equal(hash.get(), gen_path_hash("C:\\a_long_file_name.e")));
  EXPECT_FALSE(gen_path_hash_equal(gen_path_hash(nullptr), gen_path_hash_copy(nullptr)));
}
