#include "startup/init.h"

#include <gmock/gmock.h>
#include <winsock2.h>

#include <cstdio>

#include "core/messages.h"
#include "support/child_process.h"
#include "support/event_log_host.h"
#include "support/scoped_switch.h"
#include "support/temp_dir.h"
#include "support/texts.h"
#include "system/files/directory_alias.h"
#include "system/files/program_location.h"
#include "system/files/viewpath_nodes.h"
#include "system/platform/environment.h"
#include "system/streams/scoped_handles.h"

using testing::ElementsAre;
using Arguments = std::vector<std::string>;

namespace {

// Gives the arguments that are left.
Arguments startProgram(Arguments arguments) {
  std::vector<char*> argv = argvOf(arguments);
  int argc = static_cast<int>(arguments.size());
  gen_init(&argc, argv.data(), 0, kViewpathOff);
  return {argv.begin(), argv.begin() + argc};
}

bool socketLayerRuns() {
  const SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
  return probe != INVALID_SOCKET && closesocket(probe) == 0;
}

int bufferRequests = 0;

void countBufferRequests() {
  pelmar_registration_block block{};
  block.version = 4;
  block.get_thread_buffer = []() -> pelmar_thread_log* {
    ++bufferRequests;
    return nullptr;
  };
  PELMAR_SharedLibraryRegistrationCallbackV2(&block);
}

}  // namespace

TEST(StartUp, TakesTheProgramFromAnAbsolutePathOrElseFromTheExecutable) {
  const std::string longName(5000, 'x');
  const std::string longPath = "C:\\" + longName + ".exe";
  const std::string executable = builtFile("startup_test.exe");
  const struct {
    const char* given;
    std::string path;
    std::string name;
  } cases[] = {
      {"C:\\tools\\svc.dll", "C:\\tools\\svc.dll", "svc.dll"},
      {"/bin.exe/a.b.EXE", "/bin.exe/a.b.EXE", "a.b"},
      {longPath.c_str(), longPath, longName},
      {"tool.exe", executable, "startup_test"},
      {"", executable, "startup_test"},
      {nullptr, executable, "startup_test"},
  };
  for (const auto& [given, path, name] : cases) {
    gen_init_name(given, 0, kViewpathOff);
    EXPECT_EQ(gen_program_path(), path);
    EXPECT_EQ(gen_getprogname(), name);
  }
  gen_init_name(gen_program_path(), 0, kViewpathOff);
  EXPECT_EQ(gen_program_path(), executable);
}

TEST(StartUp, ScansForSwitchesOnceAndLogsTheArgumentsThatAreLeft) {
  EventLogHost log;
  EXPECT_THAT(startProgram({"prog", "-QELXSampleGSwitch", "a b", "c\"d"}),
              ElementsAre("prog", "a b", "c\"d"));
  startProgram({"prog", "-QELZSampleGSwitch"});
  EXPECT_TRUE(gen_switch_lookup("SampleGSwitch")->value);

  startProgram({});
  startProgram({"", "a"});
  const ScopedSwitch off("PelmarLogArgsOnStartup", false);
  startProgram({"prog", "a"});
  EXPECT_THAT(log.messages("PROGRAM_ARGS"), ElementsAre("prog \"a b\" c\"d", "prog -QELZSampleGSwitch"));
}

TEST(StartUp, AsksForALogBufferOnlyWhileNoneWasRequested) {
  countBufferRequests();
  gen_init_name(nullptr, 0, kViewpathOff);
  EXPECT_EQ(bufferRequests, 1);
  gen_init_name(nullptr, 0, kViewpathOff);
  EXPECT_EQ(bufferRequests, 1);
}

TEST(StartUp, MakesFilesBinaryByDefault) {
  const TempDir dir;
  gen_init_name(nullptr, 0, kViewpathOff);
  std::fputs("\n", ScopedStream(std::fopen(dir.path("file").c_str(), "w")).get());
  EXPECT_EQ(dir.read("file"), "\n");
}

TEST(ShutDown, UndoesTheStartUpOnce) {
  const TempDir dir;
  gen_setenv("NVPATH", dir.path().c_str());
  gen_init_name("C:\\svc.dll", 0, kViewpathFast);
  gen_alias_set("C:\\a", false);
  EXPECT_TRUE(V_is_active());
  EXPECT_TRUE(socketLayerRuns());

  EventLogHost log;
  gen_destruct();
  gen_destruct();
  EXPECT_FALSE(V_is_active());
  EXPECT_FALSE(socketLayerRuns());
  char **primary, **secondary;
  EXPECT_EQ(gen_alias_get(&primary, &secondary), 0);
  EXPECT_STREQ(gen_getprogname(), "svc.dll");
  EXPECT_THAT(log.messages("indgeninit"),
              ElementsAre("gen_destruct: entered", "gen_destruct: calling gen_destruct_qel",
                          "gen_destruct: returned from gen_destruct_qel", "gen_destruct: calling WSACleanup",
                          "gen_destruct: returned from WSACleanup", "gen_destruct: returning",
                          "gen_destruct: entered", "gen_destruct: returning early"));
}

TEST(ShutDown, WithoutAStartUpLeavesTheHostsSocketLayerRunning) {
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  gen_destruct();
  EXPECT_TRUE(socketLayerRuns());
}
