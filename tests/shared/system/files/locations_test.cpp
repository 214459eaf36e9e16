/*
 * Checks which folders and programs the library settles on: the current directory, full forms of
 * paths, programs along PATH, the program directory, build trees and application data. The tests
 * steer it through environment variables, folders made in the temporary directory, and
 * gen_set_progdir or gen_set_program_path. Several answers are kept after they are first found, so
 * the order of the calls in a test matters. Names that the ANSI code page cannot hold are set
 * through wide calls, with a look-alike folder beside them that a careless conversion would reach.
 */
#include <windows.h>

#include "core/os.h"
#include "support/in_temp_dir.h"
#include "support/look_alikes.h"
#include "support/message_capture.h"
#include "support/under_wine.h"
#include "system/files/file_type.h"
#include "system/files/program_location.h"
#include "system/files/user.h"
#include "system/files/viewpath.h"
#include "system/platform/environment.h"
#include "system/platform/system_path.h"

namespace {

using testing::ElementsAre;
using testing::StartsWith;

using Locations = InTempDir;

TEST_F(Locations, TheCurrentDirectoryIsKeptUntilTheLibraryChangesIt) {
  EXPECT_EQ(gen_getcwd(), dir.path());
  // This goes round the library, whose kept answer therefore stays the old one.
  SetCurrentDirectoryA(dir.makeDir("a/b").c_str());
  EXPECT_EQ(gen_getcwd(), dir.path());
  // The step up starts from the real directory a/b and ends in a; from the kept one it would leave
  // the temporary directory.
  V_chdir("..");
  EXPECT_EQ(gen_getcwd(), dir.path("a"));
}

// Read by the ANSI call, the folder "a＼b" would be "a\b", another one. Its short name is the same folder's.
TEST_F(Locations, TheCurrentDirectoryIsNeverALookAlike) {
  dir.write("a/b/decoy", "");
  const std::wstring folder = os_ansi_to_wide(dir.path()) + L"\\a\uFF3Cb";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  // The marker "here" in the true folder and "decoy" in its look-alike tell which of the two an
  // answer leads to.
  ASSERT_TRUE(CloseHandle(
      CreateFileW((folder + L"\\here").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  // The wide call above did not pass through the library, so the kept directory has to be dropped
  // first.
  gen_reset_cwd();
  const MessageCapture messages;
  const std::string cwd = gen_getcwd();
  // The answer is judged by where it leads, since the spelling of the short name is not known
  // beforehand.
  EXPECT_NE(GetFileAttributesA((cwd + "\\here").c_str()), INVALID_FILE_ATTRIBUTES) << cwd;
  EXPECT_EQ(GetFileAttributesA((cwd + "\\decoy").c_str()), INVALID_FILE_ATTRIBUTES) << cwd;
  EXPECT_THAT(messages.texts, ElementsAre());
}

TEST_F(Locations, ExpandsPaths) {
  // Without HOME the tilde stays as it is, and this lack is not remembered: the next calls use the
  // new value.
  gen_setenv("HOME", nullptr);
  EXPECT_EQ(take(gen_expand_path("~")), "~");
  gen_setenv("HOME", "h:/me");
  // Only a tilde that stands alone as the first component means home, so "~you" is an ordinary
  // relative name. A URL passes through untouched, ".." included.
  const std::pair<const char*, std::string> cases[] = {
      {"~", "H:\\me"},
      {"~//x/../y", "H:\\me\\y"},
      {"~you", dir.path("~you")},
      {"a/./b", dir.path("a/b")},
      {"c:/a/../b", "C:\\b"},
      {"http://a/../b", "http://a/../b"},
      {"", ""},
      {nullptr, "<null>"},
  };
  for (const auto& [path, expanded] : cases) EXPECT_EQ(take(gen_expand_path(path)), expanded);

  // The home found above is kept, so this change has no effect on the next line.
  gen_setenv("HOME", "elsewhere");
  EXPECT_EQ(take(gen_path_resolve_tilde("D:/d", "~/x")), "H:\\me\\x");
  // The first argument stands in for the current directory: D:/d and ../x give D:\x. A path with
  // its own drive ignores it.
  EXPECT_EQ(take(gen_path_resolve_tilde("D:/d", "../x")), "D:\\x");
  EXPECT_EQ(take(gen_path_resolve_tilde("D:/d", "e:/x")), "E:\\x");
  EXPECT_EQ(take(gen_path_resolve_tilde(nullptr, "x")), dir.path("x"));
}

TEST_F(Locations, TheFullFormIsNeverCut) {
  EXPECT_EQ(take(gen_fullpath("c:/a/../b")), "C:\\b");
  EXPECT_EQ(take(gen_fullpath("x")), dir.path("x"));
  // With the directory in front the full form would grow too long, and then the name comes back
  // unchanged, not cut.
  const std::string name(1020, 'x');
  EXPECT_EQ(take(gen_fullpath(name.c_str())), name);

  // The names have 1024 characters and differ only in the last, so a shortened comparison would
  // call them the same.
  EXPECT_FALSE(gen_same_path((name + "aaaa").c_str(), (name + "aaab").c_str()));
  EXPECT_TRUE(gen_same_file_fast("a/../B/", dir.path("b").c_str()));
  // Both name one folder, so false from the fast comparison is no proof of two different files.
  EXPECT_FALSE(gen_same_file_fast("b/.", "b"));
  EXPECT_TRUE(gen_same_path(nullptr, nullptr));
  EXPECT_FALSE(gen_same_path("", nullptr));
}

TEST_F(Locations, FindsAProgramBesideThisOneOrAlongPath) {
  for (const char* name : {"first/tool.exe", "second/tool.exe", "own/tool.exe", "here.exe"})
    dir.write(name, "");
  // A directory with the program's name, which the search must pass over.
  dir.makeDir("folder/tool.exe");
  // Neither the 3000-character element nor the empty one may end the search.
  gen_setenv("PATH", (std::string(3000, 'x') + ";folder;first;;second").c_str());
  gen_set_progdir("own");

  // The result keeps the relative spelling of PATH and drops ".exe"; the last flag asks for the
  // full form instead.
  EXPECT_EQ(take(gen_find_program("tool", false, false)), "first\\tool");
  EXPECT_EQ(take(gen_find_program("tool", false, true)), dir.path("first/tool"));
  EXPECT_EQ(take(gen_find_program("tool", true, false)), dir.path("own/tool"));
  // The folder "own" has no such program, so the one in the current directory is found under its
  // bare name.
  EXPECT_EQ(take(gen_find_program("here", true, false)), "here");
  EXPECT_EQ(take(gen_find_program_dir("here", true, true)), dir.path());
  EXPECT_EQ(take(gen_find_program("second/tool", true, false)), dir.path("second/tool"));
  // A name with a directory part is looked up just there, so the tool.exe files along PATH do not
  // count.
  EXPECT_EQ(gen_find_program("./tool", true, false), nullptr);
}

TEST_F(Locations, APathElementThatTheCodePageCannotHoldIsPassedOverAndKept) {
  // Its look-alike, x\y, holds another program of the name.
  std::filesystem::create_directories(dir.widePath(kLikeXThenY));
  for (const char* name : {"x/y/tool.exe", "first/tool.exe"}) dir.write(name, "");
  _wputenv((L"PATH=" + kLikeXThenY + L";first").c_str());
  MessageCapture messages;
  EXPECT_EQ(take(gen_find_program("tool", false, false)), "first\\tool");
  // The refused element is reported once, with "?" for the character that has no equivalent.
  EXPECT_THAT(messages.texts, ElementsAre(refusalOf("x?y", 1252)));

  gen_set_program_path(dir.write("bin/host.exe", "").c_str());
  gen_add_progdir_to_path();
  // The new directory must be put before the wide value; a round trip through the code page would
  // damage the second element.
  EXPECT_EQ(systemVariable("PATH"), dir.widePath(L"bin").wstring() + L";" + kLikeXThenY + L";first");
}

TEST_F(Locations, TheProgramDirectoryIsSoughtUntilItIsFound) {
  MessageCapture messages;
  gen_setenv("PATH", "old");
  // No program path is set yet, so nothing is added: PATH is still "old" when the directory is put
  // before it below.
  gen_add_progdir_to_path();
  EXPECT_EQ(gen_getprogdir(), nullptr);
  EXPECT_THAT(messages.texts,
              ElementsAre(StartsWith("gen_getprogdir(): for (null) returns NULL\n\tmost likely")));

  gen_set_program_path(dir.write("bin/host.exe", "").c_str());
  gen_add_progdir_to_path();
  EXPECT_EQ(gen_getenv_opt("PATH"), dir.path("bin") + ";old");
  gen_setenv("PATH", nullptr);
  gen_add_progdir_to_path();
  // With no PATH to extend, no separator may follow, as it would add an empty element.
  EXPECT_EQ(gen_getenv_opt("PATH"), dir.path("bin"));
}

TEST_F(Locations, ADevelopmentTreeHasSourcesAndNoInstalledDirectories) {
  dir.makeDir("tree/out");
  dir.makeDir("tree/src/target");
  // The folder src/target beside "out" is not enough; src/configuration has to be there as well.
  EXPECT_FALSE(gen_in_build_tree_at("tree/out"));
  dir.makeDir("tree/src/configuration");
  EXPECT_TRUE(gen_in_build_tree_at("tree/out"));

  // The first line leads from bin to tree/out, and the second must not become part of the path.
  dir.write("bin/.redirect_host32", "../tree/out\nignored");
  gen_set_progdir("bin");
  EXPECT_TRUE(gen_in_build_tree());
  // An installed directory now speaks against a build tree. gen_in_build_tree repeats its first
  // answer, while gen_progdir_in_build_tree looks again.
  dir.makeDir("tree/out/defaults");
  EXPECT_TRUE(gen_in_build_tree());
  EXPECT_FALSE(gen_progdir_in_build_tree());
}

TEST_F(Locations, TheApplicationDataVariableCountsWhenItNamesADirectory) {
  gen_setenv("APPDATA", dir.path().c_str());
  EXPECT_EQ(gen_appdata_dir(), dir.path());
  gen_setenv("APPDATA", "C:\\");
  EXPECT_EQ(gen_appdata_dir(), dir.path());
}

TEST_F(Locations, ElseTheShellKnowsTheApplicationData) {
  // Read before the variable is overwritten, because this value is what the shell is expected to
  // report.
  const std::string usual = gen_getenv("APPDATA", "");
  gen_setenv("APPDATA", dir.path("missing").c_str());
  EXPECT_EQ(gen_appdata_dir(), usual);
}

TEST_F(Locations, AnApplicationDataVariableThatTheCodePageCannotHoldCountsAsNone) {
  // Its look-alike, x\y, is another directory.
  const std::string usual = gen_getenv("APPDATA", "");
  const std::filesystem::path folder = dir.widePath(kLikeXThenY);
  std::filesystem::create_directories(folder);
  dir.makeDir("x/y");
  _wputenv((L"APPDATA=" + folder.wstring()).c_str());
  MessageCapture messages;
  EXPECT_EQ(gen_appdata_dir(), usual);
  EXPECT_THAT(messages.texts, ElementsAre(refusalOf(dir.path("x?y"), 1252)));
}

TEST(User, HasTheSystemsName) { EXPECT_EQ(take(gen_username()), gen_getenv("USERNAME", "")); }

// The name may become that of a folder. Wine takes it from a variable, which lets a test choose it.
TEST(User, ANameThatTheCodePageCannotHoldIsRefused) {
  if (!underWine()) GTEST_SKIP() << "Only under Wine can a test choose the user's name";
  _wputenv((std::wstring(L"WINEUSERNAME=me") + kFullwidthBackslash + L"you").c_str());
  MessageCapture messages;
  EXPECT_EQ(gen_username(), nullptr);
  EXPECT_THAT(messages.texts, ElementsAre(refusalOf("me?you", 1252)));
}

}  // namespace
