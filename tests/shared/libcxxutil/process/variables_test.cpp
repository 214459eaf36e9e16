// The variables that a child is given, under a single-byte code page, which carries every byte.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "shared/libcxxutil/process/child_variables.h"
#include "support/message_capture.h"

using testing::ElementsAre;

namespace {

TEST(Variables, ReachTheChildExactlyAsGivenOnEveryRoad) {
  const std::vector<Variable> variables = {
      {"ADDED", "a b"},          {"EMPTY", ""},    {"EQUALS", "a=b=="},           {"=Z:", "Z:\\"},
      {"with blank", " \"v\" "}, {"PATH", "mine"}, {"LATIN\xE9", "\x80\x81\xFF"}, {"added", "%ADDED%"}};
  const MessageCapture messages;
  for (const VariableRoad road : kEveryVariableRoad) {
    EXPECT_TRUE(giveVariables(road, variables)) << static_cast<int>(road);
  }
  EXPECT_THAT(messages.texts, testing::IsEmpty());
}

// Else the child would hold a variable of another name: the first '=' but one at the start ends a name.
TEST(Variables, ANameThatNoVariableCanHaveStartsNothing) {
  for (const char* name : {"PATH=Z:\\evil;X", "", "A=", "==", "=C:=x"}) {
    for (const VariableRoad road : kAddingRoads) {
      const MessageCapture messages;
      EXPECT_FALSE(giveVariables(road, {{"FIRST", "1"}, {name, "1"}})) << name;
      EXPECT_THAT(messages.texts,
                  ElementsAre("The name \"" + std::string(name) + "\" is one that no variable can have"));
    }
  }
}

TEST(Variables, ThatAreDrawnAtRandomArriveWholeOrStartNothing) {
  const std::string pieces[] = {"A", "z", "_", "=", " ", "\"", ";", "\\", "%", "\x80", "\xE9", "\xFF"};
  const RoundCounts counts =
      sendRandomVariables(100, pieces, [](const std::string&) { return Outcome::Arrive; });
  EXPECT_GT(counts.arrived, 20);
  EXPECT_LT(counts.arrived, 80);
}

}  // namespace
