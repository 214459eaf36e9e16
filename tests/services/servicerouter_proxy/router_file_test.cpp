#include "servicerouter_proxy/router_file.h"

#include <gmock/gmock.h>

#include <string>

#include "startup/init.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "support/temp_dir.h"
#include "system/files/temp_name.h"
#include "system/files/viewpath_nodes.h"
#include "system/platform/process.h"

using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

// Its temporary directory is "var/tmp" in `dir`, which does not exist at first.
class RouterFile : public testing::Test {
 protected:
  RouterFile() {
    gen_init_name(nullptr, 0, kViewpathOff);
    tempPath = dir.path("var/tmp");
  }

  static inline std::string tempPath;
  TempDir dir;
  MessageCapture messages;
  ScopedValue<const char* (*)(const char*)> hook{gen_tempdir_hook,
                                                 [](const char*) { return tempPath.c_str(); }};
  const std::string ownPid = std::to_string(gen_getpid());
};

}  // namespace

TEST_F(RouterFile, IsNamedAfterItsZone) {
  EXPECT_EQ(take(serviceRouterFileName("demo")), dir.path("var/tmp/svc_demo"));
  EXPECT_EQ(take(serviceRouterFileName("")), dir.path("var/tmp/svc"));
  EXPECT_THAT(messages.texts, IsEmpty());
  EXPECT_EQ(take(serviceRouterFileName(nullptr)), dir.path("var/tmp/svc"));
  EXPECT_THAT(messages.texts, ElementsAre("Non-IDE app attemp to call zoneNameToFileName"));
}

TEST_F(RouterFile, TellsTheClientsOfItsZoneThePortUntilItIsRemoved) {
  ServiceRouterFile file(5000, "demo");
  EXPECT_EQ(dir.read("var/tmp/svc_demo"), "Port = 5000\r\nPid = " + ownPid + "\r\n");
  EXPECT_EQ(readServiceRouterPort("demo"), 5000);
  EXPECT_EQ(readServiceRouterPort("other"), 0);
  file.remove();
  EXPECT_FALSE(dir.exists("var/tmp/svc_demo"));
  EXPECT_THAT(messages.texts, IsEmpty());
}

TEST_F(RouterFile, GivesNoPortWhenItIsDamagedOrItsRouterHasEnded) {
  const std::string contents[] = {
      "",
      "Port = 5000\n",
      "Pid = " + ownPid + "\n",
      "Port = \"5000\"\nPid = " + ownPid + "\n",
      "Port = 5000\nPid = " + ownPid + "\n= }\n",
      "Port = 5000\nPid = 2000000000\n",
  };
  for (const std::string& content : contents) {
    dir.write("var/tmp/svc", content);
    EXPECT_EQ(readServiceRouterPort(""), 0) << content;
  }
}

TEST_F(RouterFile, TheRoutersLocksNest) {
  ServiceRouterFile file(5000, "demo");
  bool fatal = true;
  EXPECT_TRUE(file.unlock());
  EXPECT_TRUE(file.lock(&fatal) && file.lock(&fatal));
  EXPECT_TRUE(file.unlock());
  EXPECT_TRUE(dir.exists("var/tmp/svc_demo.lock"));
  EXPECT_TRUE(file.unlock());
  EXPECT_FALSE(dir.exists("var/tmp/svc_demo.lock"));

  EXPECT_TRUE(ServiceRouterFile(5001, "demo").lock(&fatal));
  EXPECT_FALSE(dir.exists("var/tmp/svc_demo.lock"));
}

TEST_F(RouterFile, AClientsLockKeepsTheRouterOut) {
  ServiceRouterFile file(5000, "demo");
  ServiceRouterFileLock lock;
  ASSERT_TRUE(lockServiceRouterFile(&lock, "demo"));
  bool fatal = true;
  EXPECT_FALSE(file.lock(&fatal));
  EXPECT_FALSE(file.lock(&fatal));
  EXPECT_FALSE(fatal);

  EXPECT_TRUE(unlockServiceRouterFile(&lock));
  EXPECT_TRUE(file.lock(&fatal));
  EXPECT_TRUE(unlockServiceRouterFile(&lock));
  EXPECT_TRUE(dir.exists("var/tmp/svc_demo.lock"));
}

TEST_F(RouterFile, AZoneCannotNameAnotherFile) {
  const std::string content = "Port = 5000\nPid = " + ownPid + "\n";
  dir.write("var/victim", content);
  dir.makeDir("var/tmp/svc_a");
  for (const char* zone : {"a/../../victim", "a\\..\\..\\victim", "a:stream"}) {
    SCOPED_TRACE(zone);
    messages.texts.clear();
    ServiceRouterFileLock lock;
    bool fatal = false;

    EXPECT_EQ(readServiceRouterPort(zone), 0);
    EXPECT_FALSE(lockServiceRouterFile(&lock, zone));
    EXPECT_FALSE(ServiceRouterFile(6000, zone).lock(&fatal));
    EXPECT_TRUE(fatal);
    removeServiceRouterFile(zone);
    EXPECT_EQ(dir.read("var/victim"), content);
    EXPECT_THAT(messages.texts, AllOf(SizeIs(5), Each(HasSubstr(zone))));
  }
  EXPECT_THAT(messages.codes, Each(kMessageError));
}
