// Runs under the ANSI code page 932, in which the second byte of many characters is that of a backslash.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "libcxxutil/process/argument_vector.h"
#include "libcxxutil/process/command_line.h"
#include "libcxxutil/process/spawn.h"
#include "shared/libcxxutil/process/child.h"
#include "support/owned_text.h"
#include "system/platform/environment.h"
#include "system/platform/run_program.h"

using testing::ElementsAre;

namespace {

constexpr UINT kJapaneseCodePage = 932;

// A character of two bytes, the second 0x5C.
const std::string kTable = "\x95\x5C";

const std::vector<std::string> kArguments = {
    kTable, "a " + kTable, kTable + "\\", "a " + kTable + "\\", kTable + "\"", "a " + kTable + "\"b"};

class DoubleByteCharacters : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), kJapaneseCodePage) << "The test program must start with WINE_LOCALE=ja_JP.UTF-8";
    gen_setenv("CHILD_REPORT", dir.path("report").c_str());
  }
  void TearDown() override { gen_setenv("CHILD_REPORT", nullptr); }

  // What the child program that `program` starts receives of `argument` and a further one.
  std::string received(const std::string& program, const std::string& argument) {
    const char* const argv[] = {program.c_str(), argument.c_str(), "next", nullptr};
    ProcessHandle child = kNoProcess;
    if (!ut_spawnv(program.c_str(), argv, &child, {}, 0) || exitCodeOf(child) != 0) return "<did not run>";
    const std::string report = dir.read("report");
    std::filesystem::remove(dir.path("report"));
    return report;
  }

  const TempDir dir;
};

TEST_F(DoubleByteCharacters, CountAsOneCharacterInQuotes) {
  EXPECT_EQ(take(gen_quote_arg(("a " + kTable).c_str())), "\"a " + kTable + "\"");
  EXPECT_EQ(take(gen_quote_arg((kTable + "\\").c_str())), "\"" + kTable + "\\\\\"");
  EXPECT_EQ(take(gen_quote_arg((kTable + "\"").c_str())), "\"" + kTable + "\\\"\"");
}

TEST_F(DoubleByteCharacters, EndAWordOrAQuotedPartOfALine) {
  int count = 0;
  const ArgvPtr argv(ut_split_command_line(("prog " + kTable + " next \"a " + kTable + "\" last").c_str(),
                                           &count,
                                           /*dashFirst=*/false, /*decodeEscapes=*/false));
  EXPECT_THAT(std::vector<std::string>(argv.get(), argv.get() + count),
              ElementsAre("prog", kTable, "next", "a " + kTable, "last"));
}

TEST_F(DoubleByteCharacters, EndASingleQuotedPart) {
  EXPECT_EQ(take(ut_single_to_double_quotes(("'a " + kTable + "' x").c_str())), "\"a " + kTable + "\" x");
}

TEST_F(DoubleByteCharacters, ReachAProgramWhole) {
  for (const std::string& argument : kArguments) {
    EXPECT_EQ(received(childPath(), argument), "[" + argument + "][next]") << argument;
  }
}

TEST_F(DoubleByteCharacters, ReachAProgramThroughAScriptWhole) {
  const std::string script = dir.write("pass.cmd", "@\"" + childPath() + "\" %*\r\n");
  for (const std::string& argument : kArguments) {
    EXPECT_EQ(received(script, argument), "[" + argument + "][next]") << argument;
  }
}

}  // namespace
