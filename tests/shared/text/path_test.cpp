#include "text/path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "support/allocation_tracker.h"
#include "support/owned_text.h"
#include "text/copy.h"
#include "text/path_components.h"
#include "text/path_extension.h"
#include "text/path_relations.h"

namespace {

// Uses '/', which needs no escapes in the expected texts.
class Path : public testing::Test {
 protected:
  Path() { gen_set_path_separator('/'); }
  ~Path() override {
    gen_set_path_separator('\\');
    EXPECT_EQ(_tracker.liveBlocks(), 0U);
  }

 private:
  AllocationTracker _tracker;
};

}  // namespace

TEST(PathSeparator, IsTheBackslashUntilTheSlashIsChosen) {
  EXPECT_EQ(gen_set_path_separator('x'), 'x');
  EXPECT_EQ(take(gen_path_join("c:/a", "../b/c")), "C:\\b\\c");
  EXPECT_EQ(take(relativePath("C:\\a\\b", "C:\\a\\c\\d", 2)), "..\\c\\d");
  EXPECT_TRUE(gen_path_has_tail("\\a\\b\\c", "../b/c", true));
}

TEST_F(Path, CanonicalFormCollapsesWhatTheTextAloneDecides) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"a\\b/", "a/b/"},
      {"a//b", "a/b"},
      {"a/./b/.", "a/b"},
      {"a/b/c/../../d", "a/d"},
      {"a/b/..", "a"},
      {"a/b/../", "a/"},
      {"a/..", ""},
      {"a/../", ""},
      {"a/../../b", "../b"},
      {"../../a", "../../a"},
      {".././..", "../.."},
      {"./a/./b", "./a/b"},
      {"./", "./"},
      {"./a/..", "."},
      {"./../a", "../a"},
      {"a./..b/.../..", "a./..b"},
      {"/../../a", "/a"},
      {"/..", "/"},
      {"/..a", "/..a"},
      {"/./a", "/./a"},
      {"/a/./b/../c/", "/a/c/"},
      {"c:/x/../../y", "C:/y"},
      {"c:../y", "C:../y"},
      {"//srv/share/../../x", "//srv/x"},
      {"//srv", "//srv"},
      {"\\\\.\\pipe\\x", "//./pipe/x"},
  };
  for (const auto& [path, canonical] : cases)
    EXPECT_EQ(take(gen_path_canon(gen_strdup(path))), canonical) << path;
}

TEST_F(Path, TheLightFormKnowsOnlySlashes) {
  EXPECT_EQ(take(gen_path_collapse(gen_strdup("c:/../a\\../b"))), "a\\../b");
  EXPECT_EQ(take(gen_path_collapse(gen_strdup("//srv/../../a"))), "/a");
}

TEST_F(Path, JoinsAndResolvesDifferOverTheHomeDirectoryAndEmptyNames) {
  const struct {
    const char* dir;
    const char* name;
    const char* joined;
    const char* resolved;
  } cases[] = {
      {"a", "b", "a/b", "a/b"},
      {"/", "b", "/b", "/b"},
      {"a", "..", ".", "."},
      {"a", "c:\\x\\..", "c:\\x\\..", "c:\\x\\.."},
      {"x", "~/y", "x/~/y", "~/y"},
      {"x", "~y", "x/~y", "x/~y"},
      {"", "y/.", "y/.", "y/."},
      {"a/./b", "", "a/b", "a/./b"},
      {nullptr, nullptr, "<null>", "<null>"},
  };
  for (const auto& [dir, name, joined, resolved] : cases) {
    EXPECT_EQ(take(gen_path_join(dir, name)), joined);
    EXPECT_EQ(take(gen_path_resolve(dir, name)), resolved);
  }
  EXPECT_EQ(take(gen_path_join3("a", "~", "~")), "~/~");
  EXPECT_EQ(take(gen_path_resolve3("a", "b", "~")), "~");
  EXPECT_EQ(take(gen_path_join4("a", "b", "c", "d")), "a/b/c/d");
}

TEST_F(Path, KnowsWhatIsAbsolute) {
  for (const char* path : {"/", "\\a", "c:", "1:x", "~", "~\\a"})
    EXPECT_TRUE(gen_path_is_absolute(path)) << path;
  for (const char* path : {"", "a", "./a", "ab:", "~a"}) EXPECT_FALSE(gen_path_is_absolute(path)) << path;
  EXPECT_TRUE(gen_path_looks_absolute("~a"));
  EXPECT_FALSE(gen_path_looks_absolute(nullptr));
}

TEST_F(Path, ComesApartIntoComponents) {
  const struct {
    const char* path;
    const char* dir;
    const char* base;
    const char* leaf;
    const char* first;
    const char* firstEnd;
    int count;
  } cases[] = {
      {"a", "<null>", "a", "a", "a", nullptr, 1},
      {"a/b\\c", "a/b", "c", "c", "a", "/b\\c", 3},
      {"a/b/", "a/b", "", "", "a", "/b/", 2},
      {"/", "/", "", "", "", "/", 1},
      {"/x", "/", "x", "x", "x", "/x", 1},
      {"//s/x", "//s", "x", "x", "s", "/x", 3},
      {"C:x", "C:", "x", "x", "C:", "x", 1},
      {"C:/x", "C:/", "x", "x", "C:", "/x", 2},
      {"ab:c", "ab:", "ab:c", "c", "ab:", "c", 1},
      {nullptr, "<null>", nullptr, nullptr, "<null>", nullptr, 0},
  };
  for (const auto& [path, dir, base, leaf, first, firstEnd, count] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(take(gen_path_dirname(path)), dir);
    EXPECT_STREQ(gen_path_basename(path), base);
    EXPECT_STREQ(gen_path_leaf(path), leaf);
    EXPECT_EQ(take(gen_path_first_component(path)), first);
    EXPECT_STREQ(gen_path_first_component_end(path), firstEnd);
    EXPECT_EQ(gen_path_component_count(path), count);
  }
  EXPECT_TRUE(gen_path_is_bare_name("ab:c"));
  EXPECT_FALSE(gen_path_is_leaf("ab:c"));
  EXPECT_TRUE(gen_path_basename_is("a/b", "b"));
  EXPECT_FALSE(gen_path_basename_is("a/", ""));
}

TEST_F(Path, FindsTheExtensionBeforeALibrarysVersion) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.tar.gz", "gz"},     {"dir.d/file", nullptr}, {"a.", ""},     {"a.1", "1"},
      {"libx.so.1.22", "so"}, {"x.sa.3", "sa"},        {".so.1", "1"}, {"x.so.1.2.3", "3"},
      {"x.so.1a", "1a"},      {nullptr, nullptr},
  };
  for (const auto& [path, ext] : cases) EXPECT_STREQ(gen_path_ext(path), ext);
  EXPECT_TRUE(gen_path_has_ext("f.EXE", ".exe"));
  EXPECT_TRUE(gen_path_has_ext("f.c", nullptr));
  EXPECT_FALSE(gen_path_has_ext("f", nullptr));
}

TEST_F(Path, ChangesOnlyTheExtensionOfTheBaseName) {
  EXPECT_EQ(take(gen_path_set_ext("dir.d/file", ".o")), "dir.d/file.o");
  EXPECT_EQ(take(gen_path_set_ext("d/a.b.c", nullptr)), "d/a.b");
  EXPECT_EQ(take(gen_path_set_ext(nullptr, ".o")), ".o");
  EXPECT_EQ(take(gen_path_add_ext("a.c", ".o")), "a.c.o");
  EXPECT_EQ(take(gen_path_basename_set_ext("d/a.c", "o")), "a.o");
  EXPECT_TRUE(gen_path_same_stem("x/a.c", "y.d/a"));
  EXPECT_FALSE(gen_path_same_stem("a.c", "A.c"));

  EXPECT_EQ(take(gen_path_derive("out/./", "src/a.c", "_1", "o")), "out/a_1.o");
  EXPECT_EQ(take(gen_path_derive("/", "a.c", nullptr, nullptr)), "/a");
  EXPECT_EQ(take(gen_path_derive(nullptr, "src/a.c", nullptr, "o")), "a.o");
  EXPECT_EQ(take(gen_path_derive("out", nullptr, "_1", "o")), "out/o");
}

TEST_F(Path, RelatesWholeComponentsOnly) {
  EXPECT_TRUE(gen_path_is_under("/A", "/a/b/c"));
  EXPECT_FALSE(gen_path_is_under("/a", "/ab"));
  EXPECT_FALSE(gen_path_is_under("/a", "/a"));
  EXPECT_TRUE(gen_path_is_child("/a", "/a//b"));
  EXPECT_TRUE(gen_path_is_child("/a/", "/a/b"));
  EXPECT_FALSE(gen_path_is_child("/a", "/a/b/c"));
  EXPECT_FALSE(gen_path_is_child("/a", "/a/"));

  EXPECT_TRUE(gen_path_has_tail("a/b/c", "a\\b\\c", true));
  EXPECT_TRUE(gen_path_has_tail("/a/b/c", "./B/c", false));
  EXPECT_FALSE(gen_path_has_tail("/a/b/c", "B/c", true));
  EXPECT_FALSE(gen_path_has_tail("/a/bc", "c", true));
  EXPECT_FALSE(gen_path_has_tail("c", "b/c", true));

  EXPECT_TRUE(gen_path_equal("a", "A"));
  EXPECT_FALSE(gen_path_equal(nullptr, nullptr));
}

TEST_F(Path, LeadsFromOneAbsolutePathToAnother) {
  const struct {
    const char* base;
    const char* target;
    int atMostUp;
    const char* expected;
  } cases[] = {
      {"c:/A", "C:\\a", 0, "."},       {"/a/", "/a", 0, "."},         {"/a", "/a/b\\c", 0, "b\\c"},
      {"/a", "/a//b", 0, "b"},         {"/a/b/", "/a/c", 1, "../c"},  {"/a/b", "/a/bc", 1, "../bc"},
      {"/a/b/c", "/a", 2, "../.."},    {"/a/b/c", "/a", 1, "<null>"}, {"/a", "/b", 1, "../b"},
      {"/a//b", "/a/c", 9, "<null>"},  {"C:/a", "D:/a", 9, "<null>"}, {"//s/a", "//s/b", 9, "../b"},
      {"//s/a", "//t/a", 9, "<null>"}, {"/a", "//s/a", 9, "<null>"},  {"a", "a/b", 9, "<null>"},
      {"/a", nullptr, 9, "<null>"},
  };
  for (const auto& [base, target, atMostUp, expected] : cases) {
    EXPECT_EQ(take(relativePath(base, target, atMostUp)), expected) << base << " to " << target;
  }
}

// However long a run of separators a text from outside ends in, each goes in one pass over the text.
TEST_F(Path, DropsTrailingSeparatorsInOnePass) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"a/b//\\", "a/b"}, {"///", ""}, {"", ""}, {"a", "a"}, {"a/" + std::string(1 << 20, '/'), "a"}};
  for (const auto& [dir, kept] : cases) EXPECT_EQ(withoutTrailingSeparators(dir), kept) << dir.size();
}
