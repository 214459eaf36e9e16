// Runs under the ANSI code page 932. Of the names that the system gives, it lacks the yen sign, for which its
// ANSI calls write a backslash, but has a two-byte form for a fullwidth backslash and for characters whose
// second byte is that of a backslash.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "support/in_temp_dir.h"
#include "support/look_alikes.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "system/files/directory.h"
#include "system/files/file_tree.h"
#include "system/files/file_type.h"
#include "system/files/full_path.h"
#include "system/files/lock_file.h"
#include "system/files/relative_path.h"
#include "system/files/temp_name.h"
#include "system/platform/environment.h"
#include "text/path.h"
#include "text/path_components.h"
#include "text/path_relations.h"

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr UINT kJapaneseCodePage = 932;

// U+8868, whose second byte is 0x5C.
constexpr wchar_t kTable = L'\x8868';

class DoubleByteNames : public InTempDir {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), kJapaneseCodePage) << "The test program must start with WINE_LOCALE=ja_JP.UTF-8";
  }

  static std::vector<std::string> listing(const char* path) {
    gen_dir_iter iter;
    gen_dir_open(&iter, path);
    std::vector<std::string> names;
    while (const char* name = gen_dir_next(&iter)) names.emplace_back(name);
    return names;
  }
};

TEST_F(DoubleByteNames, AreListedExactlyOrNotAtAll) {
  // The look-alike of the first file, sub\c, is another file.
  dir.write("d/sub/c", "");
  for (const std::wstring& name : {std::wstring(L"d\\sub") + kYenSign + L"c", L"d\\" + kLikeXThenY}) {
    std::ofstream(dir.widePath(name)) << "";
  }
  std::filesystem::create_directory(dir.widePath(std::wstring(L"d\\") + kTable));
  MessageCapture messages;
  EXPECT_THAT(listing("d"), UnorderedElementsAre("sub", "x\x81\x5Fy", "\x95\x5C"));
  EXPECT_THAT(messages.texts, ElementsAre(refusalOf("sub?c", kJapaneseCodePage)));

  gen_remove_files("d");
  EXPECT_THAT(listing("d"), UnorderedElementsAre("sub", "\x95\x5C"));
  EXPECT_TRUE(dir.exists("d/sub/c"));
}

// The second byte of U+8868 is no separator at the end of a name. The names are the code page's, as the
// ANSI calls take them.
TEST_F(DoubleByteNames, EndingInTheByteOfABackslashAreTheirOwn) {
  const std::string file = dir.path() + "\\\x95\x5C";
  ASSERT_TRUE(CloseHandle(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
  EXPECT_EQ(gen_path_type(file.c_str()), 0);
  EXPECT_EQ(gen_remove_file(file.c_str()), 0);
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(gen_mkdir(file.c_str(), 0777), 0);
  EXPECT_EQ(gen_path_type(file.c_str()), 1);
  EXPECT_EQ(gen_path_type((file + "\\").c_str()), 1);
}

// Nor is it one when a name is joined to the folder, nor where the path's form is made; a relative name in
// such a current folder is that folder's.
TEST_F(DoubleByteNames, EndingInTheByteOfABackslashKeepTheirNamesInAPath) {
  std::filesystem::create_directory(dir.widePath(std::wstring(1, kTable)));
  std::ofstream(dir.widePath(std::wstring(1, kTable) + L"\\mine.txt")) << "";
  const std::string folder = dir.path() + "\\\x95\x5C";
  enter(dir.widePath(std::wstring(1, kTable)));
  EXPECT_EQ(take(gen_path_join(folder.c_str(), "mine.txt")), folder + "\\mine.txt");
  EXPECT_EQ(take(gen_path_join("a\x95\x5C\\", "b")), "a\x95\x5C\\b");
  EXPECT_EQ(take(gen_path_resolve3("C:\\", "\x95\x5C", "..\\b")), "C:\\b");
  EXPECT_EQ(take(gen_expand_path("mine.txt")), folder + "\\mine.txt");
  EXPECT_EQ(gen_path_type(take(gen_expand_path("mine.txt")).c_str()), 0);
  gen_set_path_separator('/');
  EXPECT_EQ(take(gen_path_join("C:\\\x95\x5C", "b")), "C:/\x95\x5C/b");
  gen_set_path_separator('\\');
  enter(dir.path());

  // Its parts, and the folders that it lies in.
  const char* path = "C:\\a\\\x95\x5C";
  EXPECT_STREQ(gen_path_basename(path), "\x95\x5C");
  EXPECT_STREQ(gen_path_leaf("C:\x95\x5C"), "\x95\x5C");
  EXPECT_EQ(take(gen_path_dirname(path)), "C:\\a");
  EXPECT_EQ(take(gen_path_first_component("\x95\x5C\\b")), "\x95\x5C");
  EXPECT_TRUE(gen_path_is_leaf("\x95\x5C.bat"));
  EXPECT_EQ(gen_path_component_count("a\\\x95\x5C"), 2);
  EXPECT_FALSE(gen_path_is_under(path, "C:\\a\\\x95\x5Cx"));
  EXPECT_TRUE(gen_path_is_under(path, "C:\\a\\\x95\x5C\\x"));
  EXPECT_TRUE(gen_path_within("C:\\a\\\x95\x5C\\x", path));
  EXPECT_FALSE(gen_path_within("C:\\a\\\x95", path));
  EXPECT_EQ(take(gen_path_relative("C:\\a\\\x95\x5C", "C:\\a\\\x95\x5C\\b", false, 4)), "b");
  EXPECT_EQ(take(gen_path_relative("C:\\a\\\x95\x5C",
                                   "C:\\a\\\x95\x5C"
                                   "b",
                                   false, 4)),
            "..\\\x95\x5C"
            "b");
  EXPECT_TRUE(gen_same_path(folder.c_str(), (folder + "\\").c_str()));
  EXPECT_TRUE(gen_path_is_root("\\\\\x95\x5C\\share", 10));
  EXPECT_FALSE(gen_path_is_root("\\\\srv\\\x95\x5C\\b", 10));
}

// A lock lies beside the file, in a name of its own.
TEST_F(DoubleByteNames, EndingInTheByteOfABackslashHaveALockOfTheirOwn) {
  const std::string file = dir.path() + "\\\x95\x5C";
  gen_lock_handle* lock = nullptr;
  ASSERT_TRUE(gen_lockfile_simple(file.c_str(), &lock, 0, 0));
  EXPECT_TRUE(std::filesystem::exists(dir.widePath(std::wstring(1, kTable) + L".lock")));
  EXPECT_TRUE(gen_unlockfile(lock));
}

TEST_F(DoubleByteNames, OfTheTemporaryFolderAreTakenExactlyOrPassedOver) {
  const std::wstring lacking = std::wstring(L"x") + kYenSign + L"y";
  for (const std::wstring& folder : {lacking, kLikeXThenY})
    std::filesystem::create_directories(dir.widePath(folder));
  dir.makeDir("x/y");
  _wputenv((L"TMP=" + dir.widePath(lacking).wstring()).c_str());
  _wputenv((L"TEMP=" + dir.widePath(kLikeXThenY).wstring()).c_str());
  MessageCapture messages;
  EXPECT_EQ(gen_tempdir(nullptr), dir.path() + "\\x\x81\x5Fy");
  EXPECT_THAT(messages.texts, ElementsAre(refusalOf(dir.path("x?y"), kJapaneseCodePage)));
}

}  // namespace
