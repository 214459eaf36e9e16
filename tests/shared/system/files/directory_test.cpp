/*
 * Checks listing, searching, creating and removing directories on a small tree that the fixture
 * writes into a temporary folder. An iterator is opened, optionally given filters and flags, and
 * then drained by rest or closed early. The removal tests hold files open or plant links and
 * look-alike names, then list what is left to show that nothing else was touched.
 */
#include "system/files/directory.h"

#include <windows.h>

#include <fstream>

#include "held_file.h"
#include "support/allocation_tracker.h"
#include "support/in_temp_dir.h"
#include "support/look_alikes.h"
#include "support/message_capture.h"
#include "support/patience.h"
#include "support/under_wine.h"
#include "system/files/file_mode.h"
#include "system/files/file_tree.h"
#include "system/files/file_type.h"
#include "system/files/text_file.h"
#include "system/platform/run_program.h"

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using Names = std::vector<std::string>;

// Reading to the null at the end also releases what the iterator holds, so callers need
// gen_dir_close only when they stop early.
Names rest(gen_dir_iter& iter) {
  Names names;
  while (const char* name = gen_dir_next(&iter)) names.emplace_back(name);
  return names;
}

// Links `name` in the current directory to a sibling of that directory. Wine shows only the links of its
// host.
void linkDirectory(const std::string& name, const std::string& target) {
  if (!underWine()) {
    gen_system(("cmd /c mklink /j " + name + " ..\\" + target).c_str());
    return;
  }
  // Wine cannot wait for a program of its host.
  gen_system(("\\\\?\\unix\\bin\\ln -s ../" + target + " " + name).c_str());
  // gen_system may return before ln has made the link, so wait until it shows up as a directory.
  eventually([&] { return isDirectory(name.c_str()); });
}

class Directory : public InTempDir {
 protected:
  Directory() {
    for (const char* name : {"d/a.TXT", "d/b.c", "d/sub/inner/b.c", "d/sub/inner/c", "d/CVS/entries"}) {
      dir.write(name, "");
    }
  }

  static Names listing(const char* path) {
    gen_dir_iter iter;
    // The result can be ignored, since an iterator that failed to open yields no names.
    gen_dir_open(&iter, path);
    return rest(iter);
  }
};

TEST_F(Directory, FiltersItsEntries) {
  const AllocationTracker tracker;
  gen_dir_iter iter;
  ASSERT_TRUE(gen_dir_open(&iter, "d/"));
  // The extension matches in any case, and the filter applies to files alone: "sub" passes it.
  gen_dir_set_file_filter(&iter, false, "txt");
  // With the last two flags set, both the dots and CVS drop out; with them clear, both come back.
  gen_dir_set_flags(&iter, false, true, true);
  EXPECT_THAT(rest(iter), UnorderedElementsAre("a.TXT", "sub"));

  ASSERT_TRUE(gen_dir_open(&iter, "d"));
  gen_dir_set_file_filter(&iter, true, nullptr);
  gen_dir_set_flags(&iter, false, false, false);
  EXPECT_THAT(rest(iter), UnorderedElementsAre(".", "..", "sub", "CVS"));

  ASSERT_TRUE(gen_dir_open(&iter, "d/CVS"));
  gen_dir_set_flags(&iter, true, false, false);
  // The first flag leaves out directories, the dots included, so the first name is already the
  // file.
  EXPECT_STREQ(gen_dir_next(&iter), "entries");
  EXPECT_STREQ(iter.path.get(), "d\\CVS\\entries");
  gen_dir_close(&iter);
  EXPECT_EQ(tracker.liveBlocks(), 0u);

  EXPECT_FALSE(gen_dir_open(&iter, "d/b.c"));
  EXPECT_EQ(gen_dir_next(&iter), nullptr);
}

TEST_F(Directory, AListHoldsTheDots) {
  char** names = nullptr;
  ASSERT_EQ(gen_dir_list("d/sub", &names), 3);
  EXPECT_THAT(Names(names, names + 3), UnorderedElementsAre(".", "..", "inner"));
  EXPECT_EQ(names[3], nullptr);
  gen_free_words(names, 3);
  EXPECT_EQ(gen_dir_list("missing", &names), 0);
  // The pointer still held the freed list, so a failed call has to reset it.
  EXPECT_EQ(names, nullptr);
}

TEST_F(Directory, FindsTheNearestFileOfAName) {
  // The same name lies deeper in d/sub/inner, but the nearer file wins.
  EXPECT_EQ(take(gen_find_file_recursive("d", "b.c", kAccessRead, true)), "d\\b.c");
  EXPECT_EQ(take(gen_find_file_recursive("d", "c", kAccessRead, true)), "d\\sub\\inner\\c");
  EXPECT_EQ(gen_find_file_recursive("d", "c", kAccessRead, false), nullptr);
  // Directories do not match, and neither does a name that contains a folder.
  EXPECT_EQ(gen_find_file_recursive("d", "inner", kAccessRead, true), nullptr);
  EXPECT_EQ(gen_find_file_recursive("d", "inner/c", kAccessRead, true), nullptr);
}

TEST_F(Directory, MakesMissingParents) {
  // An existing directory counts as success, but a file in its place does not.
  EXPECT_EQ(gen_mkdir("d/", 0777), 0);
  EXPECT_EQ(gen_mkdir("d/b.c", 0777), -1);
  EXPECT_EQ(gen_mkdir("x/y", 0777), -1);
  EXPECT_EQ(gen_mkdir_p("x/y/z/", 0777), 0);
  EXPECT_TRUE(gen_dir_is_empty("x/y/z"));
  EXPECT_FALSE(gen_dir_is_empty("x/y"));
  EXPECT_TRUE(gen_mkdir_p_bool(dir.path("p/q").c_str(), 0777));
  EXPECT_TRUE(dir.exists("p/q"));
  EXPECT_TRUE(gen_mkdir_p_bool("", 0777));
  EXPECT_FALSE(gen_mkdir_p_bool("d/b.c/x/y", 0777));

  std::string endless;
  // 200,000 characters are far beyond the longest path Windows takes, and the call has to fail in
  // the ordinary way.
  for (int i = 0; i < 100000; ++i) endless += "a/";
  EXPECT_EQ(gen_mkdir_p(endless.c_str(), 0777), -1);
}

TEST_F(Directory, RemovesAReadOnlyFileOrLeavesItReadOnly) {
  gen_chmod_del_write("d/b.c", 0);
  ScopedHandle held = holdAgainstRemoval("d/b.c");
  EXPECT_EQ(gen_remove_file("d/b.c"), -1);
  // Windows does not delete a read-only file, so the attribute has to be cleared first and put
  // back when the removal fails.
  EXPECT_TRUE(isReadOnly("d/b.c"));
  held.reset();
  EXPECT_EQ(gen_remove_file("d/b.c"), 0);
  EXPECT_EQ(gen_remove_file("d/sub"), -1);
}

TEST_F(Directory, RemovesChosenFilesAndNoDirectories) {
  dir.write("d/kept", "");
  gen_remove_files_with_ext("d", "c");
  EXPECT_THAT(listing("d"), UnorderedElementsAre("a.TXT", "kept", "sub", "CVS"));
  // The file to keep is given with its folder, not as a bare name.
  gen_remove_files_except("d", nullptr, "d/kept", nullptr);
  EXPECT_THAT(listing("d"), UnorderedElementsAre("kept", "sub", "CVS"));
  gen_remove_files("d");
  EXPECT_THAT(listing("d"), UnorderedElementsAre("sub", "CVS"));
}

TEST_F(Directory, LeavesOutANameThatTheCodePageCannotHold) {
  // Its look-alike, sub\inner\c, is another file.
  const std::wstring lookAlike =
      std::wstring(L"d\\sub") + kFullwidthBackslash + L"inner" + kFullwidthBackslash + L"c";
  std::ofstream(dir.widePath(lookAlike)) << "beside";
  MessageCapture messages;
  EXPECT_THAT(listing("d"), UnorderedElementsAre("a.TXT", "b.c", "sub", "CVS"));
  EXPECT_THAT(messages.texts, ElementsAre(refusalOf("sub?inner?c", 1252)));

  gen_remove_files("d");
  EXPECT_THAT(listing("d"), UnorderedElementsAre("sub", "CVS"));
  EXPECT_TRUE(dir.exists("d/sub/inner/c"));
  EXPECT_TRUE(std::filesystem::exists(dir.widePath(lookAlike)));
}

TEST_F(Directory, RemovesATreeAsFarAsItCanAndNothingOutside) {
  dir.write("~", "outside");
  dir.write("d/~", "inside");
  ScopedHandle held = holdAgainstRemoval("d/b.c");
  // Clearing reports success although b.c is held and stays; gen_remove_tree reports the same
  // obstacle as -1.
  EXPECT_EQ(gen_clear_dir("d"), 0);
  EXPECT_THAT(listing("d"), UnorderedElementsAre("b.c"));
  EXPECT_EQ(gen_remove_tree("d"), -1);
  held.reset();
  EXPECT_EQ(gen_remove_tree("d"), 0);
  EXPECT_THAT(listing("."), UnorderedElementsAre("~"));
}

TEST_F(Directory, RemovingNeverLooksBehindALink) {
  // The link's target is written as a path from inside tree, so it is made there.
  enter(dir.makeDir("tree"));
  linkDirectory("link", "d");
  enter(dir.path());
  // Without a working link the test would pass while proving nothing.
  ASSERT_TRUE(dir.exists("tree/link/b.c"));
  // The trailing slash could make the system follow the link, and the files of d must survive that
  // as well.
  gen_clear_dir("tree/link/");
  gen_remove_tree("tree");
  EXPECT_THAT(listing("d"), UnorderedElementsAre("a.TXT", "b.c", "sub", "CVS"));
  EXPECT_TRUE(!dir.exists("tree") || underWine()) << "only Wine cannot remove the link itself";
}

}  // namespace
