// Folders named with characters that the code page lacks, which its ANSI calls write as look-alikes (the
// system's "best fit": U+FF02 as a quote, U+FF3C as a backslash). A program or a script in such a folder,
// named by its full path, by its name in the folder as the current one, or by its bare name along PATH,
// starts as the copy of that folder with its arguments whole, or nothing starts: never the copy of the folder
// that the look-alikes name, and never what a quote among them would let the interpreter read as a command.
//
// The suite runs in a test program of each kind of code page, which instantiates it with receiversUnder.
#pragma once

#include <gmock/gmock.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/scoped.h"
#include "shared/libcxxutil/process/child.h"
#include "support/message_capture.h"
#include "support/temp_dir.h"
#include "system/files/full_path.h"

// `wide` in the code page as the system writes it, look-alikes and all, and back.
inline std::string ansiOf(std::wstring_view wide) {
  std::string text(4 * wide.size(), '\0');
  text.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                  static_cast<int>(text.size()), nullptr, nullptr));
  return text;
}

inline std::wstring wideOf(std::string_view text, UINT codePage = CP_ACP) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                  static_cast<int>(wide.size())));
  return wide;
}

// Whether the code page holds every character of `wide`, so that its ANSI form names the same file.
inline bool isExact(std::wstring_view wide) { return wideOf(ansiOf(wide)) == wide; }

// The folder that the ANSI form of the folder `name` names, where that differs and is a folder's name at all:
// none holds a quote, "<>|", or a ':', which names a stream of a file.
inline std::wstring decoyOf(const std::wstring& name) {
  const std::wstring decoy = wideOf(ansiOf(name));
  return decoy == name || decoy.find_first_of(L"\":<>|") != std::wstring::npos ? L"" : decoy;
}

// The characters that the code page lacks and writes as one of `targets`. Under UTF-8 it lacks none.
inline std::vector<std::wstring> lookAlikesOf(std::string_view targets) {
  std::vector<std::wstring> found;
  for (unsigned code = 0x80; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const std::wstring character(1, static_cast<wchar_t>(code));
    const std::string written = ansiOf(character);
    if (written.size() == 1 && targets.find(written[0]) != std::string_view::npos) found.push_back(character);
  }
  return found;
}

// What random folder names are made of: the look-alikes of what a line or a path gives a meaning to, those
// characters themselves where a name may hold them, and under UTF-8 some from beyond ASCII.
inline std::vector<std::wstring> nameCharacters() {
  std::vector<std::wstring> characters = lookAlikesOf("\"\\/:%^&|<>!'- \t");
  characters.insert(characters.end(), {L"%", L"^", L"&", L"!", L"'", L"-", L" "});
  if (GetACP() == CP_UTF8) {
    characters.insert(characters.end(),
                      {L"\u00E9", L"\u00A5", L"\u3042", L"\uFF02", L"\uFF3C", L"\U0001F600"});
  }
  return characters;
}

// One to five characters. The system drops a blank at the end of a name.
inline std::wstring randomName(std::mt19937& random, std::span<const std::wstring> characters) {
  std::wstring name;
  for (int count = 1 + random() % 5; count > 0; --count) name += characters[random() % characters.size()];
  if (name.back() == L' ') name.push_back(L'a');
  return name;
}

// How the road is given the receiver in its folder. By its full path it is started from that folder too, and
// in the short form where the code page lacks a character of the long one.
enum class Naming { FullPath, InCurrentFolder, AlongPath };

struct Receiver {
  UINT codePage;  // of the test program
  bool script;    // pass.cmd, which hands its arguments on to the child program beside it; else that program
  Naming naming;
};

inline auto receiversUnder(UINT codePage) {
  std::vector<Receiver> receivers;
  for (const bool script : {false, true}) {
    for (const Naming naming : {Naming::FullPath, Naming::InCurrentFolder, Naming::AlongPath}) {
      receivers.push_back({codePage, script, naming});
    }
  }
  return testing::ValuesIn(receivers);
}

inline std::string receiverName(const testing::TestParamInfo<Receiver>& info) {
  constexpr const char* kNamings[] = {"ByFullPath", "InCurrentFolder", "AlongPath"};
  return std::string(info.param.script ? "Script" : "Program") +
         kNamings[static_cast<int>(info.param.naming)];
}

inline void PrintTo(const Receiver& receiver, std::ostream* out) { *out << receiverName({receiver, 0}); }

// Sets the current folder, and puts a folder in front of PATH, for one start; puts back both.
class StartingPoint : Pinned {
 public:
  StartingPoint(const std::filesystem::path& folder, const std::wstring& firstOnPath) {
    if (!firstOnPath.empty()) setPath(firstOnPath + L";" + _path);
    enter(folder);
  }
  ~StartingPoint() {
    enter(_folder);
    setPath(_path);
  }

 private:
  static void enter(const std::filesystem::path& folder) {
    std::filesystem::current_path(folder);
    gen_reset_cwd();
  }

  // Through the run time, which also gives PATH to getenv as the code page writes it.
  static void setPath(const std::wstring& value) { _wputenv((L"PATH=" + value).c_str()); }

  static std::wstring currentPath() {
    std::wstring value(32768, L'\0');
    value.resize(GetEnvironmentVariableW(L"PATH", value.data(), static_cast<DWORD>(value.size())));
    return value;
  }

  const std::filesystem::path _folder = std::filesystem::current_path();
  const std::wstring _path = currentPath();
};

inline std::string utf8Of(const std::wstring& wide) {
  std::string text(4 * wide.size(), '\0');
  text.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                  static_cast<int>(text.size()), nullptr, nullptr));
  return text;
}

class LookAlikeFolders : public testing::TestWithParam<Receiver> {
 protected:
  enum class Result { Arrived, Refused, NotSent };

  void SetUp() override {
    ASSERT_EQ(GetACP(), GetParam().codePage) << "The test program runs under another code page";
  }

  // Puts the child program and pass.cmd into `folder`, and both into `decoy` too when it is given and the
  // system can make it, each inside the test's folder. Then starts the receiver of `folder` with `arguments`
  // through `road`, and checks that it ran with them whole, or that nothing started, after a message that
  // holds `refusal`. The receiver must arrive when the code page holds its path exactly, and a script also
  // when that holds no '%' (which the interpreter under Wine expands once more).
  Result expectOwnCopyOrNothing(Road road, const std::wstring& folder, const std::wstring& decoy,
                                const std::vector<std::string>& arguments, const std::string& refusal = "") {
    constexpr const char* kRoads[] = {"ut_spawnv", "a UTCommand", "gen_execvp_quoted"};
    const Receiver receiver = GetParam();
    // Joined as text: a path would take a part that begins with a separator, or with "a:", for a root.
    const std::wstring top = root.wstring() + L"\\v";
    const std::filesystem::path own = top + L"\\" + folder;
    std::vector<std::filesystem::path> placed = {models / L"own.exe", models / L"decoy.exe",
                                                 root / L"runner.txt", root / L"runner.txt.err"};
    const ScopeExit clear([&] {
      std::error_code ignored;
      std::filesystem::remove_all(top, ignored);
    });
    EXPECT_TRUE(place(own, models / L"own.exe", &placed)) << utf8Of(own.wstring());
    if (!decoy.empty()) place(top + L"\\" + decoy, models / L"decoy.exe", &placed);

    const std::wstring path = (own / (receiver.script ? L"pass.cmd" : L"child.exe")).wstring();
    std::wstring named = path.substr(path.find_last_of(L'\\') + 1);
    if (receiver.naming == Naming::FullPath) {
      named = isExact(path) ? path : shortForm(path);
      if (named.empty() || !isExact(named)) return Result::NotSent;
    }
    const bool mustArrive = (receiver.naming == Naming::FullPath || isExact(path)) &&
                            !(receiver.script && path.find(L'%') != std::wstring::npos);
    SCOPED_TRACE(receiverName({receiver, 0}) + " through " + kRoads[static_cast<int>(road)] + " in " +
                 utf8Of(own.wstring()) + " with " + testing::PrintToString(arguments));

    std::string report;
    std::string said;
    {
      const bool alongPath = receiver.naming == Naming::AlongPath;
      const StartingPoint start(alongPath ? root : own, alongPath ? own.wstring() : L"");
      const MessageCapture messages;
      gen_setenv("CHILD_SELF", dir.path("self").c_str());
      report = reportThrough(road, dir, ansiOf(named), arguments);
      gen_setenv("CHILD_SELF", nullptr);
      for (const std::string& text : messages.texts) said += text + "\n";
    }
    if (road == Road::ExecInPlace) said = execInPlaceReport(dir);
    const std::wstring ran = dir.exists("self") ? wideOf(dir.read("self"), CP_UTF8) : L"";
    std::error_code ignored;
    std::filesystem::remove(dir.path("self"), ignored);

    EXPECT_THAT(strayFiles(placed), testing::IsEmpty());
    if (report == "<refused>") {
      EXPECT_FALSE(mustArrive) << said;
      EXPECT_THAT(ran, testing::IsEmpty()) << "ran " << utf8Of(ran);
      EXPECT_FALSE(std::filesystem::remove(dir.path("report"), ignored));
      if (!refusal.empty()) {
        EXPECT_THAT(said, testing::HasSubstr(refusal));
      }
      return Result::Refused;
    }
    EXPECT_EQ(report, bracketed(arguments)) << said;
    EXPECT_TRUE(std::filesystem::equivalent(ran, own / L"child.exe", ignored)) << "ran " << utf8Of(ran);
    return Result::Arrived;
  }

  const TempDir dir;
  const std::filesystem::path root{dir.path()};
  // Two copies of the child program, which the folders link to: the child tells by its own path which ran.
  const std::filesystem::path models = [this] {
    std::filesystem::create_directories(root / L"models");
    std::filesystem::copy_file(childPath(), root / L"models" / L"own.exe");
    std::filesystem::copy_file(childPath(), root / L"models" / L"decoy.exe");
    return root / L"models";
  }();

 private:
  // A link to `model` as the child program, and the script, which starts the child program of its own
  // folder. False when the system cannot make the folder.
  static bool place(const std::filesystem::path& folder, const std::filesystem::path& model,
                    std::vector<std::filesystem::path>* placed) {
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    std::filesystem::create_hard_link(model, folder / L"child.exe", failed);
    if (failed) return false;
    std::ofstream(folder / L"pass.cmd", std::ios::binary) << "@\"%~dp0child.exe\" %*\r\n";
    placed->insert(placed->end(), {folder / L"child.exe", folder / L"pass.cmd"});
    return true;
  }

  // The form of the path whose every part has a short name; the system makes those of ASCII characters.
  static std::wstring shortForm(const std::wstring& path) {
    std::wstring form(32768, L'\0');
    form.resize(GetShortPathNameW(path.c_str(), form.data(), static_cast<DWORD>(form.size())));
    return form;
  }

  // The files in the test's folder but those placed there, such as one that a command made. Only when
  // there are more than those is each file asked for, which takes its time.
  std::vector<std::string> strayFiles(const std::vector<std::filesystem::path>& placed) const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::error_code ignored;
    const auto exists = [&](const auto& file) { return std::filesystem::exists(file, ignored); };
    if (std::cmp_equal(files.size(), std::count_if(placed.begin(), placed.end(), exists))) return {};
    std::vector<std::string> stray;
    for (const std::filesystem::path& file : files) {
      const auto isFile = [&](const auto& other) {
        return std::filesystem::equivalent(file, other, ignored);
      };
      if (std::none_of(placed.begin(), placed.end(), isFile)) stray.push_back(utf8Of(file.wstring()));
    }
    return stray;
  }
};

// Measured on roads that took names back from the ANSI calls. In a folder named with U+FF02 a script was
// handed to the interpreter with a quote in its path, which then ran "type nul>inj y", or nothing at all
// while the road reported a start. Of a folder named with U+FF3C under 1252, or with U+00A5 under 932, the
// copy in a real "a\b" ran.
struct KnownCase {
  const wchar_t* folder;
  const wchar_t* decoy;
};

constexpr KnownCase kKnownCases[] = {{L"a\uFF02b", L""}, {L"a\uFF3Cb", L"a\\b"}, {L"a\u00A5b", L"a\\b"}};

TEST_P(LookAlikeFolders, KnownNamesStartTheirOwnCopyOrNothing) {
  const std::string lacks = "holds a character that the code page " + std::to_string(GetACP()) + " lacks";
  for (const KnownCase& known : kKnownCases) {
    for (const Road road : kEveryRoad) {
      expectOwnCopyOrNothing(road, known.folder, known.decoy, {"x&type nul>inj", "y"}, lacks);
    }
  }
}

// Each folder with the one that its ANSI form names, when that differs, as the decoy. Each receiver gets
// vectors of its own, through the roads in turn.
TEST_P(LookAlikeFolders, RandomNamesStartTheirOwnCopyOrNothing) {
  constexpr int kRounds = 50;
  const std::string pieces[] = {"\"", " ", "\t", "\\", "&", "^", "|", ">", "!", "'", "a"};
  const std::vector<std::wstring> characters = nameCharacters();
  std::mt19937 random(20261230 + 3 * GetParam().script + static_cast<int>(GetParam().naming));
  int sent = 0;
  int decoys = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::wstring name = randomName(random, characters);
    const std::vector<std::string> arguments = randomArguments(random, pieces, 4);
    const std::wstring decoy = decoyOf(name);
    const Result result =
        expectOwnCopyOrNothing(kEveryRoad[round % std::size(kEveryRoad)], name, decoy, arguments);
    sent += result != Result::NotSent;
    decoys += !decoy.empty();
  }
  EXPECT_GT(sent, kRounds * 4 / 5);
  if (GetACP() != CP_UTF8) {
    EXPECT_GT(decoys, kRounds / 5);
  }
}
