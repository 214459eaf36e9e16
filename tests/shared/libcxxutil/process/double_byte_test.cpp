// Runs under the ANSI code page 932, in which the second byte of many characters is that of a backslash.
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/os.h"
#include "libcxxutil/process/argument_vector.h"
#include "libcxxutil/process/command_line.h"
#include "libcxxutil/process/spawn.h"
#include "shared/libcxxutil/process/child.h"
#include "shared/libcxxutil/process/child_variables.h"
#include "support/in_temp_dir.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "system/files/text_file.h"
#include "system/platform/environment.h"
#include "system/platform/run_program.h"

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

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

// A lead byte needs a second byte with which it makes a character. Alone at the end of an argument it takes
// the closing quote or the blank behind it for one, and the system turns it and a byte that does not fit into
// another character. Such arguments start nothing on any road; whole characters arrive on each.
class BrokenCharacters : public InTempDir {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), kJapaneseCodePage) << "The test program must start with WINE_LOCALE=ja_JP.UTF-8";
  }

  const std::string script = dir.write("pass.cmd", "@\"" + childPath() + "\" %*\r\n");
};

TEST_F(BrokenCharacters, StartNothingOnAnyRoad) {
  const std::vector<std::string> broken[] = {{"a \x81", "x --evil y"}, {"\x81", "a --evil b"},
                                             {"\x81", "&echo x>f&"},   {"\x81", "|echo x>f"},
                                             {"\x81\"", "x"},          {"a\x81 b"},
                                             {kTable + "\x95"}};
  const MessageCapture messages;
  for (const std::string& program : {childPath(), script}) {
    for (const std::vector<std::string>& arguments : broken) {
      for (const Road road : kEveryRoad) {
        EXPECT_EQ(reportThrough(road, dir, program, arguments), "<refused>")
            << program << " " << arguments[0];
      }
    }
    std::vector<std::string> whole = kArguments;
    whole.push_back("next");
    for (const Road road : kEveryRoad) {
      EXPECT_EQ(reportThrough(road, dir, program, whole), bracketed(whole)) << program;
    }
  }
  EXPECT_FALSE(dir.exists("f"));
  // Two roads report here; the third reports in the process that it replaces.
  ASSERT_EQ(messages.texts.size(), 4 * std::size(broken));
  EXPECT_THAT(std::vector(messages.texts.begin(), messages.texts.begin() + 2 * std::size(broken)),
              Each("Argument 1 of the program " + childPath() +
                   " holds a broken two-byte character, which no program can receive"));
  EXPECT_THAT(std::vector(messages.texts.begin() + 2 * std::size(broken), messages.texts.end()),
              Each("Argument 1 of the script " + script +
                   " holds a broken two-byte character, which no script can receive"));
}

// The system carries 0xA0 and 0xFD to 0xFF, bytes of no character, through characters of its own. But of a
// character that the page writes in two ways, a child gets the other way back.
TEST_F(BrokenCharacters, ArriveAsTheSystemCarriesThemOrNotAtAll) {
  const std::vector<std::string> carried = {"\xA0", "a \xFD\xFE\xFF"};
  const std::string twoWays = "\xED\x40";
  const MessageCapture messages;
  for (const std::string& program : {childPath(), script}) {
    for (const Road road : kEveryRoad) {
      EXPECT_EQ(reportThrough(road, dir, program, carried), bracketed(carried)) << program;
      EXPECT_EQ(reportThrough(road, dir, program, {twoWays}), "<refused>") << program;
    }
  }
  const std::string cannotReceive = " holds a broken two-byte character, which no ";
  EXPECT_THAT(messages.texts,
              ElementsAre("Argument 1 of the program " + childPath() + cannotReceive + "program can receive",
                          "Argument 1 of the program " + childPath() + cannotReceive + "program can receive",
                          "Argument 1 of the script " + script + cannotReceive + "script can receive",
                          "Argument 1 of the script " + script + cannotReceive + "script can receive"));
}

// A program given apart from argv[0] with a pair that is no character would start the file named with the
// system's stand-in for it, U+30FB.
TEST_F(BrokenCharacters, InAProgramsNameStartNothing) {
  const std::string standIn = dir.path() + "\\ran\x81\x45.exe";
  ASSERT_EQ(os_ansi_to_wide("\x85\x40"), L"\u30FB");
  ASSERT_TRUE(CopyFileA(childPath().c_str(), standIn.c_str(), TRUE));
  const std::string broken = dir.path() + "\\ran\x85\x40.exe";
  const std::string refusal = "The name of the program " + broken +
                              " holds a broken two-byte character, which would start another file";
  EXPECT_THAT(refusalsOfAProgramName(dir, broken), ElementsAre(refusal, HasSubstr(refusal)));
}

bool holdsALeadByte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  });
}

// Lead bytes, bytes that may follow one, and what a command line is made of, at random.
TEST_F(BrokenCharacters, LeaveTheOthersWhole) {
  const std::string pieces[] = {"\x81", "\x95", "\xE0", "\x40", "\x5C", "\x7E", "\xB1",
                                "\"",   " ",    "\t",   "\\",   "a",    "b"};
  int whole = 0;
  const int arrived =
      sendRandomVectors(dir, childPath(), {{Road::Spawn}}, pieces, [&](const auto& arguments) {
        const bool mayBeRefused = std::any_of(arguments.begin(), arguments.end(), holdsALeadByte);
        whole += !mayBeRefused;
        return mayBeRefused ? Outcome::ArriveOrBeRefused : Outcome::Arrive;
      });
  EXPECT_GT(whole, 30);
  EXPECT_GT(arrived, whole);
}

// A folder given with a pair that is no character would start the child in the folder named with the
// system's stand-in for it, U+30FB.
TEST_F(BrokenCharacters, InAFoldersNameStartNothing) {
  const std::string standIn = dir.path() + "\\ab\x81\x45";
  ASSERT_TRUE(CreateDirectoryA(standIn.c_str(), nullptr));
  const std::string broken = dir.path() + "\\ab\x85\x40";
  const std::string refusal = "The name of the folder " + broken +
                              " holds a broken two-byte character, which would name another folder";
  EXPECT_EQ(refusalsOfAFolder(broken, standIn), std::vector(std::size(kEveryFolderRoad), refusal));
}

TEST_F(BrokenCharacters, InAVariableStartNothingOnAnyRoad) {
  const BrokenVariable broken[] = {{{"V\x85\x40", "x"}, "name"},
                                   {{"V\x81", ""}, "name"},
                                   {{"V", "a\x81"}, "value"},
                                   {{"V", kTable + "\x95"}, "value"},
                                   {{"V", "\xED\x40"}, "value"}};
  expectBrokenRefusedAndWholeArriving("two-byte", broken, {{"V" + kTable, kTable + "\\\xB1"}, {"W", "\xA0"}});
}

// Lead bytes, bytes that may follow one, and what a variable is made of, at random.
TEST_F(BrokenCharacters, InRandomVariablesLeaveTheOthersWhole) {
  const std::string pieces[] = {"\x81", "\x95", "\xE0", "\x40", "\x5C", "\x7E", "\xB1", "=", " ", "a", "b"};
  const RoundCounts counts = sendRandomVariables(100, pieces, [](const std::string& text) {
    return holdsALeadByte(text) ? Outcome::ArriveOrBeRefused : Outcome::Arrive;
  });
  EXPECT_GT(counts.wholeOnly, 5);
  EXPECT_GT(counts.arrived, counts.wholeOnly);
}

// The system's limits count characters, and each of these has two bytes.
class LongTexts : public BrokenCharacters {
 protected:
  // A path of `length` characters to `file`, in folders named in the ANSI code page: on the Unix side each
  // character takes three bytes, and a name takes at most 255.
  std::string pathOfLength(size_t length, const std::string& file) {
    std::string path = dir.path();
    size_t characters = path.size();
    while (characters + 1 + file.size() < length) {
      const size_t count = std::min<size_t>(60, length - characters - 2 - file.size());
      for (size_t i = 0; i < count; ++i) path += i == 0 ? "\\" + kWide : kWide;
      characters += 1 + count;
      EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) << path;
    }
    return path + "\\" + file;
  }

  // On every road `longest` reaches `program` whole, and with one character more it is refused.
  void expectTheLimitOnEveryRoad(const std::string& program, const std::string& longest) {
    for (const Road road : kEveryRoad) {
      EXPECT_EQ(reportThrough(road, dir, program, {longest}), "[" + longest + "]") << program;
      EXPECT_EQ(reportThrough(road, dir, program, {longest + kWide}), "<refused>") << program;
    }
  }

  static std::string wide(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += kWide;
    return text;
  }

  static inline const std::string kWide = "\x82\xA0";
};

TEST_F(LongTexts, LinesArriveUpToWhatTheSystemTakesAndNoFurther) {
  const MessageCapture messages;
  // A blank has each road quote the argument.
  const std::string program = childPath();
  const std::string argument = "a " + wide(32766 - program.size() - 7);
  EXPECT_EQ(os_ansi_character_count("\"" + program + "\" \"" + argument + "\""), 32766);
  expectTheLimitOnEveryRoad(program, argument);
  const std::string lineTooLong =
      "The command line of the program " + program + " is 32767 characters long, more than the system takes";
  EXPECT_THAT(execInPlaceReport(dir), HasSubstr(lineTooLong));

  const char* const oneCharacter[] = {script.c_str(), kWide.c_str(), nullptr};
  const size_t shortest =
      os_ansi_character_count(invocationOfArguments(script.c_str(), oneCharacter)->commandLine.view());
  const std::string longest = wide(8191 - shortest + 1);
  expectTheLimitOnEveryRoad(script, longest);
  const std::string scriptTooLong =
      "The line that runs the script " + script + " is 8192 characters long, more than the interpreter takes";
  EXPECT_THAT(execInPlaceReport(dir), HasSubstr(scriptTooLong));
  EXPECT_THAT(messages.texts, ElementsAre(lineTooLong, lineTooLong, scriptTooLong, scriptTooLong));
}

TEST_F(LongTexts, AreTooLongForARunnerBySystemCharacters) {
  EXPECT_FALSE(ut_command_line_too_long(wide(16000).c_str()));
  EXPECT_FALSE(ut_command_line_too_long(wide(31999).c_str()));
  EXPECT_TRUE(ut_command_line_too_long(wide(32000).c_str()));
}

TEST_F(LongTexts, NamesArriveUpToWhatTheSystemTakesAndNoFurther) {
  const std::string content = "@\"" + childPath() + "\" %*\r\n";
  const std::string program = pathOfLength(259, "c.exe");
  const std::string programTooLong = pathOfLength(260, "d.exe");
  const std::string script = pathOfLength(259, "p.cmd");
  const std::string scriptTooLong = pathOfLength(260, "q.cmd");
  for (const std::string& copy : {program, programTooLong}) {
    ASSERT_TRUE(CopyFileA(childPath().c_str(), copy.c_str(), TRUE)) << copy;
  }
  for (const std::string& file : {script, scriptTooLong}) {
    ASSERT_EQ(gen_file_appendf(file.c_str(), "%s", content.c_str()), 0) << file;
  }

  const MessageCapture messages;
  for (const Road road : kEveryRoad) {
    EXPECT_EQ(reportThrough(road, dir, program, {kWide}), "[" + kWide + "]");
    EXPECT_EQ(reportThrough(road, dir, script, {kWide}), "[" + kWide + "]");
    EXPECT_EQ(reportThrough(road, dir, programTooLong, {kWide}), "<refused>");
    EXPECT_EQ(reportThrough(road, dir, scriptTooLong, {kWide}), "<refused>");
  }
  const auto tooLong = [](const std::string& name) {
    return "The name of the program " + name + " is 260 characters long, more than the system takes";
  };
  EXPECT_THAT(execInPlaceReport(dir), HasSubstr(tooLong(scriptTooLong)));
  EXPECT_THAT(messages.texts, ElementsAre(tooLong(programTooLong), tooLong(scriptTooLong),
                                          tooLong(programTooLong), tooLong(scriptTooLong)));
}

}  // namespace
