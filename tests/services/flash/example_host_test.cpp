// The example host, run as a user runs it.
#include <gmock/gmock.h>

#include <fstream>

#include "support/child_process.h"

namespace {

// The lines of the first block in README.md that shows `command`, without the command itself.
std::vector<std::string> shownOutput(const std::string& command) {
  std::ifstream readme(README);
  std::vector<std::string> lines;
  bool inBlock = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "$ " + command) {
      inBlock = true;
    } else if (inBlock && line == "```") {
      break;
    } else if (inBlock) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(ExampleHost, PrintsWhatTheReadmeShows) {
  ChildProcess host({builtFile("debug_host.exe")});
  const std::vector<std::string> shown = shownOutput("scripts/run");
  constexpr size_t kOperations = 18;
  ASSERT_EQ(shown.size(), 1 + kOperations) << "the connection's line, and one for each operation";
  EXPECT_EQ(host.finish(), shown);
}

}  // namespace
