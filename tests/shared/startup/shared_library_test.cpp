#include "startup/shared_library.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "support/child_process.h"
#include "support/event_log_host.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"
#include "system/platform/environment.h"
#include "system/switches/gen_switch.h"
#include "system/switches/gen_switch_args.h"

using testing::ElementsAre;
using testing::StartsWith;

namespace {

template <typename Function>
Function* exported(void* library, const char* name) {
  return reinterpret_cast<Function*>(qel_resolve_shared_library_func(library, name));
}

std::string systemText(int error) { return std::system_category().message(error); }

}  // namespace

TEST(SharedLibrary, ReadsItsOwnSwitchFileAndThenGetsItsLoadersSwitches) {
  const TempDir dir;
  const std::string path = dir.path("service.dll");
  std::filesystem::copy_file(builtFile("switch_library.dll"), path);
  dir.write("service.gsw", "LibraryOnly 1\nSampleGSwitch 1\n");

  char setting[] = "-QELArgZLibraryOnly";
  char* argv[] = {setting};
  int argc = 1;
  gen_switch_init_args(&argc, argv);
  // That leaves the export as the only way for the setting to travel.
  gen_setenv("QEL_GSW_LibraryOnly", nullptr);

  EventLogHost log;
  void* library = qel_open_shared_library(path.c_str(), 0);
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(exported<bool()>(library, "switchValueAtLoad")());
  std::vector<std::string> entered;
  for (const LogRecord& record : log.records()) {
    if (record.type == PELMAR_RECORD_SCOPE_ENTER) entered.push_back(record.text);
  }
  EXPECT_THAT(entered, ElementsAre("qel_open_shared_library: " + path,
                                   "qel_open_shared_library: GSwitch_RegisterSharedLibrary",
                                   "qel_open_shared_library: QELLog_RegisterSharedLibrary",
                                   "qel_get_shared_library_func_ptr: switchValueAtLoad"));

  const auto switchValue = exported<bool(const char*)>(library, "switchValue");
  EXPECT_FALSE(switchValue("LibraryOnly"));
  EXPECT_TRUE(switchValue("SampleGSwitch"));
  EXPECT_FALSE(gen_switch_lookup("SampleGSwitch")->value);

  EXPECT_TRUE(qel_close_shared_library(library));
  EXPECT_EQ(GetModuleHandleA("service.dll"), nullptr);
}

TEST(SharedLibrary, WithoutTheSwitchExportOpensAndReportsWhatItLacks) {
  MessageCapture messages;
  void* library = qel_open_shared_library("kernel32.dll", 0);
  ASSERT_NE(library, nullptr);
  EXPECT_THAT(qel_shared_library_error(), StartsWith(systemText(ERROR_SUCCESS)));

  EXPECT_EQ(qel_get_shared_library_func_ptr(library, "quiet"), nullptr);
  EXPECT_EQ(qel_resolve_shared_library_func(library, "loud"), nullptr);
  EXPECT_THAT(qel_shared_library_error(), StartsWith(systemText(ERROR_PROC_NOT_FOUND)));
  EXPECT_THAT(messages.texts, ElementsAre("Could not resolve \"loud\""));
}

TEST(SharedLibrary, KeepsTheErrorUntilItsTextIsTaken) {
  EXPECT_EQ(qel_open_shared_library("no_such_library.dll", 0), nullptr);
  SetLastError(ERROR_DISK_FULL);
  EXPECT_THAT(qel_shared_library_error(), StartsWith(systemText(ERROR_MOD_NOT_FOUND)));
  EXPECT_THAT(qel_shared_library_error(), StartsWith(systemText(ERROR_SUCCESS)));
}
