// The entry points as they are linked into a program, where the DLL's load-time set-up has not run.
#include "flash/entry/entry_points.h"

#include <gmock/gmock.h>

#include "flash/sam3/sam3_driver.h"
#include "support/direct_host.h"
#include "support/message_capture.h"

namespace {

TEST(EntryPoints, OpenNothingBeforeTheLoadTimeSetUpAndThenTakeTheLibrarysName) {
  const MessageCapture messages;
  DirectHost host;
  sam3StaticInit();
  EXPECT_EQ(host.initialize(initializeService, "sam3Flash_so"), -1);
  EXPECT_THAT(messages.texts, testing::ElementsAre("_init not called in shared object.\n"));
  EXPECT_THAT(messages.codes, testing::ElementsAre(kMessageError));
  EXPECT_EQ(host.peerNotify, nullptr);

  markInitCalled();
  EXPECT_EQ(host.initialize(initializeService, "sam3Flash_so", "C:\\tools\\renamed.dll"), 1);
  EXPECT_STREQ(gen_getprogname(), "renamed.dll");
  shutdownService(1);
}

}  // namespace
