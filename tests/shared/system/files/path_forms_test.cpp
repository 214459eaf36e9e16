/*
 * Checks functions that work on the text of paths: collapsing components, recognising roots and
 * containment, building flat names, walking lists and matching directory aliases. Most tests run a
 * table of inputs with expected results, in which "<null>" stands for a null result. The alias
 * list is shared by the whole process, so its tests empty or replace it before counting entries.
 * The last test needs real Windows directories, because it compares full forms with names as
 * written.
 */
#include <string>

#include "support/allocation_tracker.h"
#include "support/in_temp_dir.h"
#include "support/message_capture.h"
#include "support/texts.h"
#include "system/files/compath.h"
#include "system/files/directory_alias.h"
#include "system/files/flat_name.h"
#include "system/files/full_path.h"
#include "system/files/program_location.h"
#include "text/copy.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// Hands over a fresh copy because both functions take a writable string.
std::string tidied(char* (*tidy)(char*), const std::string& path) { return take(tidy(newText(path))); }

TEST(Compath, CollapsesEveryComponent) {
  // A ".." removes the component before it and stays if there is none: in "a/../../.." the first
  // takes away "a" and two remain. A backslash is an ordinary character here, so "a\.." is one
  // component.
  const std::pair<const char*, const char*> cases[] = {
      {"a//b/./c/../d", "a/b/d"}, {"../x", "../x"}, {"a/..", "."}, {"/a/..", "/"},     {"a/b/", "a/b"},
      {"a/../../..", "../.."},    {"/..", "/.."},   {"//", "/"},   {"a\\..", "a\\.."}, {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(tidied(V_compath, path), expected) << path;
}

TEST(Compath, TheAbsoluteFormStopsCollapsingAfterItsFirstRun) {
  // After "/a/.." is gone from "/a/../b/../c" the rest is left alone, ".." included. A run may
  // remove several components: in "/a/b/.././../c//" both b and a go. Unlike V_compath, this form
  // drops a leading "/..".
  const std::pair<const char*, const char*> cases[] = {{"/a/../b/../c", "/b/../c"},
                                                       {"/a/b/.././../c//", "/c"},
                                                       {"/../a", "/a"},
                                                       {"/./a/.", "/a/."},
                                                       {"/", "/"}};
  for (const auto& [path, expected] : cases) EXPECT_EQ(tidied(V2_compath, path), expected) << path;
  // A relative path ends the process, so the call runs in a death test.
  EXPECT_EXIT(tidied(V2_compath, "a"), testing::ExitedWithCode(1),
              HasSubstr("INTERNAL ERROR: libvp: chdir: compath2: (1) [a] not absolute path"));
}

TEST(Compath, ReportsTooManyComponents) {
  MessageCapture messages;
  // 128 components are the limit, and a slash at the end does not count as another. With 129 the
  // path comes back unchanged and a message is sent.
  const std::string most = repeated("/a", 128);
  EXPECT_EQ(tidied(V_compath, most + "/"), most);
  EXPECT_EQ(tidied(V_compath, most + "/b"), most + "/b");
  EXPECT_EQ(tidied(V2_compath, most + "/b"), most + "/b");
  EXPECT_THAT(messages.texts, ElementsAre(StartsWith("[V_compath]: too many directory components for \"/a/"),
                                          StartsWith("[V2_compath]: too many directory components")));
}

TEST(PathForms, RootsAreDrivesAndShares) {
  for (const std::string root : {"C:", "c:\\", "\\\\srv\\share", "//srv/share/"}) {
    EXPECT_TRUE(gen_path_is_root(root.c_str(), root.size())) << root;
  }
  // A share needs both a server and a share name, and a drive needs a letter, so "1:" fails.
  for (const std::string other : {"", "\\", "1:", "C:\\x", "\\\\", "\\\\\\", "\\\\srv", "\\\\srv\\",
                                  "\\\\srv\\\\", "///share", "//srv/share/x"}) {
    EXPECT_FALSE(gen_path_is_root(other.c_str(), other.size())) << other;
  }
  // Only the given 3 characters count, so the "x" behind them does not matter.
  EXPECT_TRUE(gen_path_is_root("C:\\x", 3));
}

TEST(PathForms, WithinMatchesWholeComponents) {
  // Case and the kind of slash do not matter, and a directory lies within itself. "C:/a/bc" shares
  // the letters of "C:/a/b" but not a whole component, and ".." is resolved before comparing.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"C:/a/b/c", "c:/A/B/", true},
      {"C:/a/bc", "C:/a/b", false},
      {"C:/a/b/../c", "C:/a/b", false},
      {"C:/a/", "C:\\a", true},
      {"C:/a", "C:/a/b", false},
      {"abc", "a", false},
      {"a/bc", "a", true},
      {"/x", "/", true},
      {"x", "/", false},
      {"C:/x", "C:/", true},
      {"//s/h/x", "//s/h/", true},
      {"/x", "a/..", false},
      {nullptr, "a", false},
  };
  for (const auto& [path, dir, within] : cases)
    EXPECT_EQ(gen_path_within(path, dir), within) << path << " " << dir;
}

TEST(PathForms, AFlatNameIsAHashAndATail) {
  EXPECT_EQ(gen_string_hash(nullptr), 0u);
  // The byte 0xff is negative where char is signed, so the value pins how the hash takes it.
  EXPECT_EQ(gen_string_hash("\xff\1\1\1\1"), 0xf020408eu);
  // Room for 11 means 10 characters and the null: 8 digits of hash and the last 2 of the path. The
  // flag shortens the hash, so 0f0bf0e2 becomes 000030e2.
  EXPECT_EQ(take(gen_path_flat_name("x/ab", 11, true)), "000030e2ab");
  EXPECT_EQ(take(gen_path_flat_name("x/ab", 11, false)), "0f0bf0e2ab");
  // Room for 9 would hold the digits and the null but no character of the path, which is refused.
  EXPECT_EQ(take(gen_path_flat_name("x/ab", 9, true)), "<null>");
  // Behind the 8 digits of hash, the colon and both kinds of slash turn into "@".
  EXPECT_EQ(take(gen_path_flat_name64("C:\\a/b")).substr(8), "C@@a@b");
  EXPECT_EQ(take(gen_path_flat_name64(std::string(100, 'p').c_str())).size(), 63u);
}

TEST(PathForms, AListIsWalkedElementByElement) {
  // The limit of 3 passed below leaves out the null, which needs the fourth place.
  char element[4];
  std::vector<std::string> elements;
  // Empty elements are skipped, and what is cut from "toolong" must not come back as an element of
  // its own.
  for (const char* list = ";a;;toolong;xyz;"; (list = gen_path_list_next(list, element, 3));) {
    elements.emplace_back(element);
  }
  EXPECT_THAT(elements, ElementsAre("a", "too", "xyz"));
}

TEST(DirectoryAlias, OnlyADrivePathMatchesInAnyCase) {
  // C:\Work matches in another case, but C:/Work does not. The match must end at a component,
  // which rules out Workshop, and a path equal to the directory leaves ".".
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"C:\\Work", "c:\\work\\x\\y", "x\\y"},
      {"C:\\Work", "C:\\Workshop", "<null>"},
      {"C:/Work", "c:/work/x", "<null>"},
      {"C:/Work/", "C:/Work//x", "x"},
      {"/a//", "/a", "."},
      {"/a", "/a/", "."},
      {"/a/b", "/a", "<null>"},
      {"c:", "C:\\x", "x"},
  };
  for (const auto& [dir, path, rest] : cases)
    EXPECT_EQ(take(gen_alias_match(dir, path)), rest) << dir << " " << path;
}

TEST(DirectoryAlias, AddingMapsEachElementToItsEntry) {
  // Emptied before the tracker starts, so that entries from earlier tests do not affect its count.
  gen_clear_alias_list();
  const AllocationTracker tracker;
  int index = 0;
  EXPECT_EQ(gen_alias_lookup("/a", &index), nullptr);
  EXPECT_EQ(index, -1);

  EXPECT_EQ(gen_alias_add("C:/a/;;D:\\b", false, false, nullptr, nullptr), 2);
  int* map = nullptr;
  int count = 0;
  EXPECT_EQ(gen_alias_add("rel,/,D:\\b\\", false, true, &map, &count), 1);
  // "rel" becomes the new entry 2, "/" is refused with -2, and "D:\b\" finds entry 1 despite its
  // last backslash.
  EXPECT_THAT(std::vector(map, map + count), ElementsAre(2, -2, 1));
  gen_free_and_null(&map);
  EXPECT_EQ(take(gen_alias_lookup("rel/x", &index)), "x");
  EXPECT_EQ(index, 2);

  // The first flag replaces the three entries, so numbering starts at 0 again. The list holds 128,
  // so the last of the 130 names get -1; the closing semicolon adds an empty element, which makes
  // 131.
  EXPECT_EQ(gen_alias_add(repeated("c:/x/../y;", 130).c_str(), true, false, &map, &count), 128);
  EXPECT_EQ(count, 131);
  EXPECT_EQ(map[127], 127);
  EXPECT_EQ(map[128], -1);
  gen_free_and_null(&map);
  char** primary = nullptr;
  EXPECT_EQ(gen_alias_get(&primary, nullptr), 128);
  EXPECT_STREQ(primary[127], "C:\\y");
  EXPECT_EQ(primary[128], nullptr);

  // The maps were freed above by the caller; after clearing, nothing that the list allocated may
  // remain.
  gen_clear_alias_list();
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

#ifdef _WIN32
using DirectoryAliasOnDisk = InTempDir;

TEST_F(DirectoryAliasOnDisk, ADirectoryIsKnownByItsFullFormAndAsWritten) {
  gen_alias_add("earlier", false, false, nullptr, nullptr);
  // Replaces "earlier", so "sub" becomes entry 0.
  ASSERT_EQ(gen_alias_set("sub;q:/Other/;Q:\\", false), 3);
  // Q:\other\z fits both entry 1 and the drive in entry 2, and the earlier one wins.
  const std::tuple<std::string, const char*, int> cases[] = {
      {dir.path("sub/x"), "x", 0}, {"a/../sub/y", "y", 0}, {"Q:\\other\\z", "z", 1},
      {"q:/Other/z", "z", 1},      {"Q:\\top", "top", 2},  {"elsewhere", "<null>", -1},
  };
  int index = 0;
  for (const auto& [path, rest, entry] : cases) {
    EXPECT_EQ(take(gen_alias_lookup(path.c_str(), &index)), rest) << path;
    EXPECT_EQ(index, entry) << path;
  }

  char** primary = nullptr;
  char** secondary = nullptr;
  gen_alias_get(&primary, &secondary);
  EXPECT_EQ(secondary[0], nullptr);
  // The relative "sub" has no second form on record, and this lookup does not find it, although
  // gen_alias_lookup reaches entry 0 through the full form.
  EXPECT_EQ(gen_alias_lookup_in("sub/y", &index, primary, secondary, 3, 1), nullptr);
}
#endif

}  // namespace
