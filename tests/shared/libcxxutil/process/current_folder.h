// A folder named with a character that the code page lacks has no name in the code page but its short one,
// which the system makes from a hash of the long name: under Wine "a＂b" is "A_B~~1ZF", and the system does
// not keep that apart from a folder made before that bears it already, the decoy. In such a folder the
// library names the current folder exactly or not at all, and a guard's scope ends in the folder where it
// began: what a relative name reaches, a file or a program that is started, is never the decoy's.
//
// The suite runs in a test program of each kind of code page, which instantiates it with that page.
#pragma once

#include <gmock/gmock.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/os.h"
#include "libcxxutil/process/spawn.h"
#include "libcxxutil/process/ut_command.h"
#include "libcxxutil/process/working_dir_guard.h"
#include "shared/libcxxutil/process/child.h"
#include "support/look_alikes.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "support/temp_dir.h"
#include "support/under_wine.h"
#include "system/files/full_path.h"
#include "system/files/user.h"
#include "system/files/viewpath.h"

// Each name, "a?b" in a message where the code page lacks its character, with the code page that does:
// U+FF02 and U+FF3C, which 1252 writes as a quote and a backslash, and U+00A5, which 932 writes as a
// backslash. UTF-8 lacks none.
struct FolderName {
  const wchar_t* name;
  UINT lackedBy;
  const char* character;
};

constexpr FolderName kFolderNames[] = {
    {L"a\uFF02b", 1252, "U+FF02"}, {L"a\uFF3Cb", 1252, "U+FF3C"}, {L"a\u00A5b", 932, "U+00A5"}};

class CurrentFolder : public testing::TestWithParam<UINT> {
 protected:
  enum class Start { Spawn, Command, CommandLine };
  static constexpr const char* kStarts[] = {"ut_spawnv", "a UTCommand", "ut_spawn_command_line"};

  struct Folders {
    std::filesystem::path own;
    std::filesystem::path decoy;  // empty where the system has no short name for `own`
  };

  void SetUp() override {
    ASSERT_EQ(GetACP(), GetParam()) << "The test program runs under another code page";
  }
  ~CurrentFolder() override { enter(_before); }

  static void enter(const std::filesystem::path& folder) {
    std::filesystem::current_path(folder);
    gen_reset_cwd();
  }

  // Makes the folder `name` in the test's folder after its decoy. Each holds tool.exe, a copy of the child
  // program, and victim.txt, which says whose it is.
  Folders makeAfterItsDecoy(const std::wstring& name) const {
    Folders made{dir.widePath(name), {}};
    std::filesystem::create_directory(made.own);
    const std::filesystem::path shortName = std::filesystem::path(shortForm(made.own)).filename();
    std::filesystem::remove(made.own);
    if (!shortName.empty() && shortName != name) made.decoy = dir.widePath(shortName.wstring());
    for (const auto& [folder, whose] : {std::pair(made.decoy, "decoy"), std::pair(made.own, "own")}) {
      if (folder.empty()) continue;
      std::filesystem::create_directory(folder);
      std::filesystem::copy_file(childPath(), folder / L"tool.exe");
      std::ofstream(folder / L"victim.txt", std::ios::binary) << whose;
    }
    if (underWine()) {
      EXPECT_TRUE(std::filesystem::equivalent(shortForm(made.own), made.decoy))
          << "The system kept the short names apart";
    }
    return made;
  }

  // Runs `test` in each folder of kFolderNames, made after its decoy, as the current one, with whether the
  // code page lacks a character of its name and what the library reports meanwhile.
  template <typename Test>
  void inEachFolder(Test test) const {
    for (const FolderName& folder : kFolderNames) {
      SCOPED_TRACE(folder.character);
      const Folders made = makeAfterItsDecoy(folder.name);
      enter(made.own);
      {
        const MessageCapture messages;
        test(made, GetACP() == folder.lackedBy, messages);
      }
      enter(dir.path());
    }
  }

  // The path of the program that a start of the bare name tool.exe ran; empty when none started.
  std::filesystem::path toolRunBy(Start start) const {
    gen_setenv("CHILD_REPORT", dir.path("report").c_str());
    gen_setenv("CHILD_SELF", dir.path("self").c_str());
    const char* const argv[] = {"tool.exe", nullptr};
    {
      DescendantWatch watch;
      UTCommand command(argv, -1);
      const bool started = start == Start::Spawn     ? ut_spawnv(argv[0], argv, nullptr, {}, 0)
                           : start == Start::Command ? command.execute()
                                                     : ut_spawn_command_line(argv[0], nullptr, {}, 0);
      EXPECT_TRUE(watch.allEnded());
      EXPECT_EQ(started, dir.exists("self"));
    }
    gen_setenv("CHILD_REPORT", nullptr);
    gen_setenv("CHILD_SELF", nullptr);
    if (!dir.exists("self")) return {};
    const std::string ran = dir.read("self");
    std::filesystem::remove(dir.path("self"));
    std::wstring wide(ran.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, ran.data(), static_cast<int>(ran.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    return wide;
  }

  // What the file of that name in the code page holds; empty when there is none.
  static std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  const TempDir dir;

 private:
  static std::wstring shortForm(const std::filesystem::path& path) {
    std::wstring form(32768, L'\0');
    form.resize(GetShortPathNameW(path.c_str(), form.data(), static_cast<DWORD>(form.size())));
    return form;
  }

  const std::filesystem::path _before = std::filesystem::current_path();
};

// Where the code page lacks a character of the folder's name, the library says so, and goes on as where the
// system gives no current folder at all.
TEST_P(CurrentFolder, IsNamedExactlyOrNotAtAll) {
  inEachFolder([&](const Folders& made, bool lacked, const MessageCapture& messages) {
    const std::string cwd = gen_getcwd();
    const std::string victim = take(gen_expand_path("victim.txt"));
    if (lacked) {
      EXPECT_EQ(cwd, gen_appdata_dir());
      EXPECT_THAT(messages.texts,
                  testing::ElementsAre(refusalText(dir.path() + "\\a?b", static_cast<int>(GetACP()))));
    } else {
      EXPECT_EQ(os_ansi_to_wide(cwd), made.own.wstring());
      EXPECT_THAT(messages.texts, testing::ElementsAre());
      EXPECT_EQ(contentOf(victim), "own");
    }
    EXPECT_EQ(victim, cwd + "\\victim.txt");
    EXPECT_NE(contentOf(victim), "decoy");
  });
}

TEST_P(CurrentFolder, AGuardsScopeEndsInTheFolderWhereItBegan) {
  inEachFolder([&](const Folders& made, bool, const MessageCapture&) {
    const std::string before = gen_getcwd();
    {
      const WorkingDirGuard guard(dir.path("elsewhere").c_str(), true);
      EXPECT_FALSE(guard.failed());
      EXPECT_EQ(gen_getcwd(), dir.path("elsewhere"));
    }
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), made.own));
    EXPECT_EQ(gen_getcwd(), before);
    EXPECT_TRUE(ScopedStream(gen_vfopen("mark", "w")));
    EXPECT_TRUE(std::filesystem::exists(made.own / L"mark"));

    for (const Start start : {Start::Spawn, Start::Command, Start::CommandLine}) {
      const std::filesystem::path ran = toolRunBy(start);
      std::error_code ignored;
      EXPECT_TRUE(std::filesystem::equivalent(ran, made.own / L"tool.exe", ignored))
          << kStarts[static_cast<int>(start)]
          << (std::filesystem::equivalent(ran, made.decoy / L"tool.exe", ignored) ? " ran the decoy's" : "");
    }
  });
}
