#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "argument_list.h"
#include "libcxxutil/events/idle_retry_handler.h"
#include "servicerouter_proxy/client/global_proxy.h"
#include "services/servicerouter_proxy/rank_service.h"
#include "stand_in_router.h"
#include "startup/init.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "support/stp_checks.h"
#include "support/temp_dir.h"
#include "system/files/full_path.h"
#include "system/files/viewpath_nodes.h"
#include "system/platform/environment.h"

using testing::ElementsAre;
using testing::IsEmpty;
using Words = std::vector<std::string>;

// A router, and a temporary directory of the test's own. No test may leave a transport or an endpoint behind.
class RouterTest : public BalancedCallsTest {
 protected:
  RouterTest() {
    gen_setenv("TMP", dir.path().c_str());
    gen_init_name(nullptr, 0, kViewpathOff);
  }

  void TearDown() override {
    shutdownGlobalProxy(false);
    EXPECT_EQ(globalProxy(), nullptr);
    EXPECT_EQ(RankEndpoint::alive, 0);
    EXPECT_FALSE(STPTransport::anyExists());
    BalancedCallsTest::TearDown();
  }

  static ServiceRouter_Proxy& client() { return *globalProxy(); }

  bool startUp(const Words& words, bool connect = true, bool mayLaunch = true, bool persistent = true) {
    ArgumentList arguments(words);
    return startupGlobalProxy(persistent, &arguments.count, arguments.data(), "text", false, &patient,
                              connect, mayLaunch);
  }

  // Joins the router as its plugin 1, and forgets the introduction.
  void join(Words words = {}) {
    words.insert(words.end(), {"-connect_servicerouter", port});
    EXPECT_TRUE(startUp(words));
    heard();
  }

  // What the router has heard once all that either side has sent so far has been handled and answered.
  Words heard() {
    for (int trip = 0; trip < 2; ++trip) client().getEnvironmentVariable(StandInRouter::kBarrier);
    return router.takeHeard();
  }

  Words tell(const std::string& event) {
    router.send(1, event);
    return heard();
  }

  Words takeMessages() { return std::exchange(messages.texts, {}); }

  static void runIdlers() { IdleNotifier::getGlobal()->notifyIdle(false); }

  // Runs the event loop until then; false when that never comes.
  bool eventually(const std::function<bool()>& condition) {
    for (patient.start(); !condition(); patient.waitStep()) {
      if (!patient.retryOp()) return false;
    }
    return true;
  }

  static std::string ownDir() { return std::string("'") + gen_getcwd() + "'"; }

  TempDir dir;
  MessageCapture messages;
  StandInRouter router;
  const std::string port = std::to_string(router.port());

  // For what will come, and for what will not.
  IdleNotifierRetryHandler patient{RetryHandler::milliseconds(60000), 5, IdleNotifier::getGlobal()};
  IdleNotifierRetryHandler hasty{RetryHandler::milliseconds(30), 5, IdleNotifier::getGlobal()};
};

// What `action` writes to the standard error stream, with plain line feeds.
inline std::string stderrOf(const std::function<void()>& action) {
  testing::internal::CaptureStderr();
  action();
  std::string text = testing::internal::GetCapturedStderr();
  std::erase(text, '\r');
  return text;
}

// A port that nobody listens on, as nobody can.
constexpr int kDeadPort = 0x10000;
