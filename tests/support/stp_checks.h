#pragma once

#include <gmock/gmock.h>

#include <string>

#include "core/event_log.h"
#include "stp_transport/transport/call_context.h"
#include "stp_transport/wire/stp_status.h"

// The code's number and the text, as in "7 timed out"; "0 " for a success.
inline std::string describe(const STPStatus& status) {
  return std::to_string(static_cast<int>(status.code)) + " " + status.message;
}

// Fails a test that leaves a call, a send, a wait or a trace scope open.
class BalancedCallsTest : public testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(messageDepth(), 0);
    EXPECT_FALSE(hasCallContext());
    EXPECT_FALSE(isInSend());
    EXPECT_FALSE(isInExclusiveWait());
    EXPECT_EQ(pelmar_stack_scope.depth, 0u);
  }
};
