// Runs with UTF-8 as its ANSI code page, as its manifest asks, and so do the child program and the runner.
// The system turns each byte sequence that is not UTF-8 into the character U+FFFD on its way to a child.
#include <gmock/gmock.h>

#include <fstream>

#include <filesystem>
#include <string>
#include <vector>

#include "core/os.h"
#include "libcxxutil/process/spawn.h"
#include "shared/libcxxutil/process/child.h"
#include "shared/libcxxutil/process/child_variables.h"
#include "support/in_temp_dir.h"
#include "support/message_capture.h"
#include "system/files/text_file.h"
#include "system/platform/environment.h"
#include "system/platform/run_program.h"

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The bytes of a UTF-8 sequence that begins with `lead`; 0 for a byte that begins none.
size_t sequenceLength(unsigned lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `text` is UTF-8 as the standard has it: no sequence cut short, too long for its character, of a
// surrogate or beyond U+10FFFF.
bool isUtf8(const std::string& text) {
  constexpr unsigned kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const auto byte = [&](size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u; };
  for (size_t i = 0; i < text.size();) {
    const size_t length = sequenceLength(byte(i));
    if (length == 0) return false;
    unsigned value = length == 1 ? byte(i) : byte(i) & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      value = value << 6 | (byte(i + k) & 0x3F);
    }
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

class Utf8Arguments : public InTempDir {
 protected:
  void SetUp() override { ASSERT_EQ(GetACP(), CP_UTF8) << "The test program must carry its manifest"; }

  const std::string script = dir.write("pass.cmd", "@\"" + childPath() + "\" %*\r\n");
};

TEST_F(Utf8Arguments, BrokenSequencesStartNothingOnAnyRoad) {
  const std::string broken[] = {"\x80",         "\xFF",     "a\xE3\x81",  "\xC3",         "\xC0\xAF",
                                "\xED\xA0\x80", "\x80\xFF", "\xE3\" \"b", "\xF0\x9F\x98", "\xF4\x90\x80\x80"};
  const auto refusal = [&](const std::string& program) {
    return program == script ? "Argument 1 of the script " + program +
                                   " holds a broken UTF-8 character, which no script can receive"
                             : "Argument 1 of the program " + program +
                                   " holds a broken UTF-8 character, which no program can receive";
  };
  const MessageCapture messages;
  for (const std::string& program : {childPath(), script}) {
    for (const std::string& argument : broken) {
      for (const Road road : kEveryRoad) {
        EXPECT_EQ(reportThrough(road, dir, program, {argument, "next"}), "<refused>")
            << program << " " << testing::PrintToString(argument);
      }
      EXPECT_THAT(execInPlaceReport(dir), HasSubstr(refusal(program)));
    }
    // Characters of two, three and four bytes, U+FFFD itself among them.
    const std::vector<std::string> whole = {"\xC3\xA9", "a \xE3\x81\x82\"b", "\xF0\x9F\x98\x80\\",
                                            "\xEF\xBF\xBD", "next"};
    for (const Road road : kEveryRoad) EXPECT_EQ(reportThrough(road, dir, program, whole), bracketed(whole));
  }
  // ut_spawnv and a UTCommand report here, each once for every vector and receiver.
  ASSERT_EQ(messages.texts.size(), 4 * std::size(broken));
  EXPECT_THAT(std::vector(messages.texts.begin(), messages.texts.begin() + 2 * std::size(broken)),
              Each(refusal(childPath())));
  EXPECT_THAT(std::vector(messages.texts.begin() + 2 * std::size(broken), messages.texts.end()),
              Each(refusal(script)));
}

// Beside a script named with U+FFFD, the name with a broken sequence in its place would reach that script.
TEST_F(Utf8Arguments, ABrokenNameStartsNothing) {
  const std::string child = childPath();
  const char* const argv[] = {"child\xC3", "a", nullptr};
  const MessageCapture messages;
  EXPECT_FALSE(ut_spawnv(child.c_str(), argv, nullptr, {}, 0));

  // Named through the system's ANSI calls, as the library names files.
  ASSERT_EQ(gen_file_appendf((dir.path() + "\\ran\xEF\xBF\xBD.cmd").c_str(), "%s", "@echo ran>f\r\n"), 0);
  const std::string broken = dir.path() + "\\ran\xC3.cmd";
  for (const Road road : kEveryRoad) EXPECT_EQ(reportThrough(road, dir, broken, {"a"}), "<refused>");
  EXPECT_FALSE(dir.exists("f"));
  const std::string refusal =
      "The path of the script " + broken + " holds a broken UTF-8 character, which no interpreter can run";
  EXPECT_THAT(execInPlaceReport(dir), HasSubstr(refusal));
  EXPECT_THAT(messages.texts, ElementsAre("Argument 0 of the program " + child +
                                              " holds a broken UTF-8 character, which no program can receive",
                                          refusal, refusal));
}

// A broken program name given apart from argv[0] would start the file named with the stand-in U+FFFD.
TEST_F(Utf8Arguments, ABrokenProgramNameStartsNothing) {
  std::filesystem::copy_file(childPath(),
                             std::filesystem::path(os_ansi_to_wide(dir.path() + "\\ran\xEF\xBF\xBD.exe")));
  const std::string broken = dir.path() + "\\ran\xC3.exe";
  const std::string refusal =
      "The name of the program " + broken + " holds a broken UTF-8 character, which would start another file";
  EXPECT_THAT(refusalsOfAProgramName(dir, broken), ElementsAre(refusal, HasSubstr(refusal)));
}

// Beside a folder named with U+FFFD, the name with a broken sequence in its place would have the child start
// there.
TEST_F(Utf8Arguments, ABrokenFolderStartsNothing) {
  const std::string standIn = dir.path() + "\\ab\xEF\xBF\xBD";
  ASSERT_TRUE(CreateDirectoryW(os_ansi_to_wide(standIn).c_str(), nullptr));
  const std::string broken = dir.path() + "\\ab\xFF";
  const std::string refusal =
      "The name of the folder " + broken + " holds a broken UTF-8 character, which would name another folder";
  EXPECT_EQ(refusalsOfAFolder(broken, standIn), std::vector(std::size(kEveryFolderRoad), refusal));
}

// The script of a "cd" line is looked for in its folder, so the stand-in's script would run.
TEST_F(Utf8Arguments, ABrokenFolderOfALineRunsNoScript) {
  const std::filesystem::path standIn =
      std::filesystem::path(os_ansi_to_wide(dir.path() + "\\ab\xEF\xBF\xBD"));
  std::filesystem::create_directory(standIn);
  std::ofstream(standIn / L"pass.cmd", std::ios::binary) << "@\"" << childPath() << "\" %*\r\n";
  const std::string broken = dir.path() + "\\ab\xFF";
  const std::string refusal =
      "The name of the folder " + broken + " holds a broken UTF-8 character, which would name another folder";
  for (const LineRoad road : kEveryLineRoad) {
    if (!takesCdForm(road)) continue;
    EXPECT_EQ(reportOfLine(road, dir, "pass.cmd a", dir.path() + "\\ab\xEF\xBF\xBD"), "[a]");
    const MessageCapture messages;
    EXPECT_EQ(reportOfLine(road, dir, "pass.cmd a", broken), "<refused>");
    EXPECT_THAT(messages.texts, ElementsAre(refusal)) << kLineRoadNames[static_cast<int>(road)];
  }
}

TEST_F(Utf8Arguments, ABrokenVariableStartsNothingOnAnyRoad) {
  const BrokenVariable broken[] = {{{"V\xFF", "x"}, "name"},
                                   {{"\xC3", ""}, "name"},
                                   {{"V", "a\xC3"}, "value"},
                                   {{"V", "\xED\xA0\x80"}, "value"},
                                   {{"V", "\xE3\x81 \xF4\x90\x80\x80"}, "value"}};
  // Characters of two, three and four bytes, U+FFFD itself among them.
  expectBrokenRefusedAndWholeArriving(
      "UTF-8", broken, {{"\xC3\xA9t\xC3\xA9", "\xE3\x81\x82\xF0\x9F\x98\x80"}, {"V", "\xEF\xBF\xBD"}});
}

TEST_F(Utf8Arguments, RandomVariablesArriveWholeOrStartNothing) {
  const std::string pieces[] = {
      "\xC3\xA9", "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "a",   "B", " ",
      "=",        "\xC3",         "\xE3\x81",         "\x80",         "\xFF"};
  // Most are refused, which takes no time.
  const RoundCounts counts = sendRandomVariables(300, pieces, [](const std::string& text) {
    return isUtf8(text) ? Outcome::Arrive : Outcome::BeRefused;
  });
  EXPECT_GT(counts.arrived, 20);
}

// The ANSI start keeps a line's length in bytes only modulo 65,536. This one argument has 65,508 bytes, and
// 21,836 characters, which the system takes.
TEST_F(Utf8Arguments, ALineOfMoreBytesThanTheAnsiStartKeepsArrivesOnEveryRoad) {
  std::string argument;
  for (int i = 0; i < 21836; ++i) argument += "\xE3\x81\x82";
  const std::string expected = "[" + argument + "]";
  for (const Road road : kEveryRoad) EXPECT_EQ(reportThrough(road, dir, childPath(), {argument}), expected);

  gen_setenv("CHILD_REPORT", dir.path("report").c_str());
  const std::string line = "\"" + childPath() + "\" " + argument;
  EXPECT_EQ(gen_spawn(line.c_str(), "q"), 0);
  EXPECT_EQ(dir.read("report"), expected);
  std::filesystem::remove(dir.path("report"));
  ProcessHandle child = kNoProcess;
  ASSERT_TRUE(ut_spawn_command_line(line.c_str(), &child, {}, 0));
  EXPECT_EQ(exitCodeOf(child), 0);
  EXPECT_EQ(dir.read("report"), expected);
}

// Pieces of UTF-8, whole and broken, and what a command line is made of, at random. The pieces may also make
// a whole character together.
class Utf8Vectors : public Utf8Arguments, public testing::WithParamInterface<bool> {};

TEST_P(Utf8Vectors, ArriveWholeOrNotAtAll) {
  const std::string pieces[] = {"\xC3\xA9",
                                "\xE3\x81\x82",
                                "\xF0\x9F\x98\x80",
                                "\xEF\xBF\xBD",
                                "\x80",
                                "\xBF",
                                "\xC3",
                                "\xE3\x81",
                                "\xF0\x9F",
                                "\xC0",
                                "\xED",
                                "\xA0",
                                "\xFF",
                                "\"",
                                " ",
                                "\t",
                                "\\",
                                "a",
                                "b"};
  const std::string& program = GetParam() ? script : childPath();
  int whole = 0;
  const int arrived = sendRandomVectors(dir, program, kEveryRoad, pieces, [&](const auto& arguments) {
    const bool isWhole = std::all_of(arguments.begin(), arguments.end(), isUtf8);
    whole += isWhole;
    return isWhole ? Outcome::Arrive : Outcome::BeRefused;
  });
  EXPECT_GT(whole, 30);
  EXPECT_EQ(arrived, whole);
}

INSTANTIATE_TEST_SUITE_P(ToAProgramAndAScript, Utf8Vectors, testing::Bool());

}  // namespace
