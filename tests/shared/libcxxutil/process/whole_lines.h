// Random whole lines through every road that takes one. A line's program is a script that is there or
// missing, a device under a script's name, a script named in a long form, or the "cd" form, which runs its
// command in its folder, so that a script is looked for there. Each script hands a mark of its own and its
// arguments on to the child program, which writes them down. So each line must run the script that it names,
// with its arguments whole, or start nothing; none may be reported as started when no script ran, and none
// may leave the caller waiting on a device.
//
// The suite runs in a test program of each kind of code page, which instantiates it with linesUnder. The
// folder of the "cd" form has a name beyond ASCII that the code page holds.
#pragma once

#include <gmock/gmock.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "shared/libcxxutil/process/child.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"
#include "system/files/full_path.h"
#include "system/platform/argument_quoting.h"
#include "text/inspect.h"

struct LineCase {
  UINT codePage;  // of the test program
  LineRoad road;
};

inline auto linesUnder(UINT codePage) {
  std::vector<LineCase> cases;
  for (const LineRoad road : kEveryLineRoad) cases.push_back({codePage, road});
  return testing::ValuesIn(cases);
}

inline std::string lineCaseName(const testing::TestParamInfo<LineCase>& info) {
  constexpr const char* kNames[] = {"CommandLine",       "ToFile", "ToFileInFolder", "RunToFile",
                                    "RunWithOutputFile", "Spawn",  "CreateProcess"};
  return kNames[static_cast<int>(info.param.road)];
}

class WholeLines : public testing::TestWithParam<LineCase> {
 protected:
  // One line, and what it must give: the report of the script that it names, or "<refused>". Where the
  // roads may differ, either does.
  struct Line {
    std::string command;
    std::string folder;  // of the "cd" form, or empty
    std::string expected;
    bool eitherWay = false;
  };

  WholeLines() { enter(dir.path()); }
  ~WholeLines() override { enter(_before); }

  static void enter(const std::filesystem::path& folder) {
    std::filesystem::current_path(folder);
    gen_reset_cwd();
  }

  void SetUp() override {
    ASSERT_EQ(GetACP(), GetParam().codePage) << "The test program runs under another code page";
    script(L"pass.cmd", "here");
    script(L"mine.bat", "mine");
    script(L"Run Me.cmd", "blank");
    script(sub + L"\\pass.cmd", "sub");
    script(sub + L"\\only.bat", "only");
    script(L"tools\\onpath.cmd", "path");
    gen_setenv("PATH", (dir.path("tools") + ";" + viewOf(gen_getenv_opt("PATH")).data()).c_str());
  }

  // A script that starts the child program with `mark` in front of its own arguments.
  void script(const std::wstring& name, const std::string& mark) const {
    const std::filesystem::path path = dir.widePath(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "@\"" << childPath() << "\" " << mark << " %*\r\n";
  }

  // The folder's name in the code page, which holds it.
  static std::string ansi(const std::wstring& name) {
    std::string text(4 * name.size(), '\0');
    text.resize(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.data(), static_cast<int>(name.size()),
                                    text.data(), static_cast<int>(text.size()), nullptr, nullptr));
    return text;
  }

  template <typename T>
  const T& pick(const std::vector<T>& choices) {
    return choices[random() % choices.size()];
  }

  bool chance() { return random() % 2 == 0; }

  // The letters of a file's name in random case, which names the same file.
  std::string anyCase(std::string name) {
    const size_t start = name.find_last_of("\\/") + 1;
    for (size_t i = start; i < name.size(); ++i) {
      if (chance()) name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    return name;
  }

  std::string quoted(const std::string& word) { return "\"" + word + "\""; }

  // A script's name as a line's first word: in quotes when it has a blank, and else at random.
  std::string asWord(const std::string& name) {
    return name.find(' ') != std::string::npos || chance() ? quoted(name) : name;
  }

  std::string deviceName() {
    static const std::vector<std::string> devices = {"con",  "nul",  "aux",  "prn",    "com1",
                                                     "com9", "lpt1", "lpt3", "conin$", "conout$"};
    static const std::vector<std::string> extensions = {".bat", ".cmd", ".BAT", ".Cmd"};
    static const std::vector<std::string> tails = {"", ".", "..", " .", ". ", " "};
    static const std::vector<std::string> folders = {"", "sub\\", "nodir\\", "\\"};
    std::string folder = pick(folders);
    if (folder == "sub\\") folder = ansi(sub) + "\\";
    if (folder == "\\") folder = dir.path() + "\\";
    const std::string middle = random() % 4 == 0 ? ".x" : "";
    return folder + anyCase(pick(devices)) + middle + pick(extensions) + pick(tails);
  }

  std::string missingName() {
    static const std::vector<std::string> folders = {"", "sub\\", "\\"};
    std::string folder = pick(folders);
    if (folder == "sub\\") folder = ansi(sub) + "\\";
    if (folder == "\\") folder = dir.path() + "\\";
    return folder + "missing" + std::to_string(random() % 100) + (chance() ? ".bat" : ".cmd");
  }

  // The command and what it must give, the arguments left out.
  Line randomLine() {
    const std::string here = dir.path();
    const std::string inSub = ansi(sub);
    switch (random() % 5) {
      case 0: {
        const std::vector<std::pair<std::string, std::string>> scripts = {
            {"pass.cmd", "here"},          {"mine.bat", "mine"},           {"Run Me.cmd", "blank"},
            {inSub + "\\pass.cmd", "sub"}, {inSub + "\\only.bat", "only"}, {"onpath.cmd", "path"}};
        auto [name, mark] = pick(scripts);
        if (mark != "path" && chance()) name = here + "\\" + name;
        const bool unquotedBlank = name.find(' ') != std::string::npos && random() % 3 == 0;
        const std::string tail = unquotedBlank ? "" : pick(std::vector<std::string>{"", "", ".", " ."});
        const std::string named = anyCase(name) + tail;
        // Unquoted, the first word ends at the blank, and the system may still take the rest for the name.
        if (unquotedBlank) return {named, "", "[" + mark + "]", true};
        return {tail.find(' ') != std::string::npos ? quoted(named) : asWord(named), "", "[" + mark + "]"};
      }
      case 1:
        return {asWord(missingName()), "", "<refused>"};
      case 2: {
        const std::string device = deviceName();
        return {device.find(' ') != std::string::npos ? quoted(device) : asWord(device), "", "<refused>"};
      }
      case 3: {
        const std::wstring top = dir.widePath(L"").wstring();
        const std::vector<std::pair<std::wstring, std::string>> targets = {
            {top + L"pass.cmd", "[here]"},
            {top + sub + L"\\only.bat", "[only]"},
            {top + L"missing.cmd", "<refused>"},
            {top + sub + L"\\..\\pass.cmd", "<refused>"}};
        auto [path, expected] = pick(targets);
        const int form = static_cast<int>(random() % 3);
        if (form == 2) {
          std::replace(path.begin(), path.end(), L'\\', L'/');
          // The system reads this form as it reads a plain path, and resolves "..".
          if (path.find(L"..") != std::wstring::npos) expected = "[here]";
        }
        constexpr const char* kPrefixes[] = {"\\\\?\\", "\\??\\", "//?/"};
        return {quoted(kPrefixes[form] + ansi(path)), "", expected};
      }
      default: {
        const std::vector<std::pair<std::string, std::string>> commands = {
            {"pass.cmd", "[sub]"},      {"only.bat", "[only]"},     {"mine.bat", "<refused>"},
            {"onpath.cmd", "[path]"},   {"..\\mine.bat", "[mine]"}, {missingName(), "<refused>"},
            {deviceName(), "<refused>"}};
        auto [command, expected] = pick(commands);
        if (command.find(' ') != std::string::npos) command = quoted(command);
        return {anyCase(command), chance() ? inSub : here + "\\" + inSub, expected};
      }
    }
  }

  // Sends `rounds` random lines with random arguments through the test's road, and returns how many ran.
  int sendRandomLines(int rounds) {
    const std::string pieces[] = {
        "&", "|", "<", ">", "^", "(", ")", "\"", "\\", "!", " ", "a", "f", "echo x>f", "\"&echo x>f&\""};
    const LineRoad road = GetParam().road;
    const MessageCapture refusals;
    int ran = 0;
    for (int round = 0; round < rounds; ++round) {
      Line line = randomLine();
      const std::vector<std::string> arguments = randomArguments(random, pieces, 4);
      for (const std::string& argument : arguments) line.command += " " + quotedArgument(argument, "\"\"");
      if (!takesCdForm(road) && !line.folder.empty()) continue;
      const std::string report = reportOfLine(road, dir, line.command, line.folder);
      const std::string whole =
          line.expected == "<refused>" ? line.expected : line.expected + bracketed(arguments);
      SCOPED_TRACE((line.folder.empty() ? "" : "cd " + line.folder + " ; ") + line.command);
      if (line.eitherWay && report == "<refused>") continue;
      EXPECT_EQ(report, whole);
      if (dir.exists("f") || std::filesystem::exists(dir.widePath(sub) / L"f")) {
        ADD_FAILURE() << "An argument ran a command";
        return ran;
      }
      ran += report != "<refused>";
    }
    return ran;
  }

  const TempDir dir;
  // The folder of the "cd" form, named beyond ASCII in the code page: under 932 with characters whose
  // second byte is that of a backslash.
  const std::wstring sub = GetACP() == 932       ? L"\u8868\u30BD"
                           : GetACP() == CP_UTF8 ? L"\u3042\u00E9"
                                                 : L"caf\u00E9";
  // The same lines on every road.
  std::mt19937 random{20270103};

 private:
  const std::filesystem::path _before = std::filesystem::current_path();
};

TEST_P(WholeLines, RunTheScriptThatTheyNameOrNothing) {
  constexpr int kRounds = 150;
  EXPECT_GT(sendRandomLines(kRounds), kRounds / 4);
}
