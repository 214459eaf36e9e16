#include "system/files/viewpath.h"

#include <fcntl.h>

#include <cerrno>

#include "held_file.h"
#include "support/in_temp_dir.h"
#include "support/look_alikes.h"
#include "support/message_capture.h"
#include "system/files/directory_alias.h"
#include "system/files/file_copy.h"
#include "system/files/file_mode.h"
#include "system/files/file_times.h"
#include "system/files/text_file.h"
#include "system/files/viewpath_nodes.h"
#include "system/platform/environment.h"
#include "system/streams/checked_io.h"
#include "system/streams/line_reader.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

std::vector<std::string> nodes() { return {viewpathNodes().begin(), viewpathNodes().end()}; }

TEST(ViewpathNodes, TheListIsSplitAroundDriveLetters) {
  gen_setenv("NVPATH", "c:/work;D:\\base:E:/low;;x:y");
  gen_setenv("QEL_VP_DEBUG", "1");
  MessageCapture messages;
  gen_viewpathing(kViewpathFast);
  EXPECT_THAT(nodes(), ElementsAre("C:\\work", "D:\\base", "E:\\low", take(gen_fullpath("x")),
                                   take(gen_fullpath("y"))));
  messages.texts.resize(4);
  EXPECT_THAT(messages.texts,
              ElementsAre("Viewpathing support is ON (FAST).", "Adding viewpath node 1: C:\\work",
                          "Using alternate root: c:/work", "Adding viewpath node 2: D:\\base"));
}

TEST(ViewpathNodes, ALongListIsReadWholeUpTo128Nodes) {
  std::string list = "C:/" + std::string(2000, 'x');
  for (int i = 0; i < 130; ++i) list += ";C:/some/longer/name" + std::to_string(i);
  gen_setenv("NVPATH", list.c_str());
  MessageCapture messages;
  gen_viewpathing(kViewpathSlow);
  ASSERT_EQ(nodes().size(), 128u);
  EXPECT_EQ(nodes().back(), "C:\\some\\longer\\name127");
  EXPECT_THAT(messages.texts, ElementsAre(StartsWith("V_get_vpath:  Cannot resolve vpath node 'C:/xxx")));
}

TEST(ViewpathNodes, AListThatTheCodePageCannotHoldCountsAsNotSet) {
  // Its look-alike would make x\y a node.
  const TempDir dir;
  _wputenv(
      (L"NVPATH=" + dir.widePath(L"top").wstring() + L";" + dir.widePath(kLikeXThenY).wstring()).c_str());
  MessageCapture messages;
  gen_viewpathing(kViewpathFast);
  EXPECT_FALSE(V_is_active());
  EXPECT_EQ(V_get_nvpath(), nullptr);
  const auto refusal = refusalOf(dir.path("top") + ";" + dir.path("x?y"), 1252);
  EXPECT_THAT(messages.texts, ElementsAre(refusal, refusal));
}

TEST(ViewpathNodes, TheTopNodeIsAlsoKnownAsWritten) {
  gen_setenv("NVPATH", "C:/a/../work/;D:/");
  gen_viewpathing(kViewpathSlow);
  const std::pair<const char*, const char*> cases[] = {{"c:/WORK//x/y", "x/y"},
                                                       {"C:\\a\\..\\work\\z", "z"},
                                                       {"C:/work", "."},
                                                       {"C:/workshop", "<null>"},
                                                       {"^/q", "q"}};
  for (const auto& [path, relative] : cases) EXPECT_EQ(take(V_relative_path(path)), relative) << path;

  V_record_cwd("C:/work/sub");
  V_record_cwd("../other");
  gen_alias_use_viewpath();
  int index = -1;
  EXPECT_EQ(take(gen_alias_lookup("f", &index)), "other\\f");
  EXPECT_EQ(index, 0);
}

TEST(ViewpathNodes, TheEnvironmentCanTakeFeaturesAway) {
  gen_setenv("NVPATH", "C:/a/../work;D:/");
  gen_setenv("QEL_VP_XSW", "3");
  gen_setenv("QEL_VP_SLOW", "1");
  gen_setenv("QEL_VP_OFF", "1");
  gen_viewpathing(kViewpathFast);
  EXPECT_FALSE(V_is_active());

  gen_setenv("QEL_VP_OFF", "");
  gen_viewpathing(kViewpathFast);
  EXPECT_TRUE(V_is_active());
  EXPECT_TRUE(viewpathIsSlow());
  EXPECT_EQ(V_relative_path("C:/a/../work/x"), nullptr);
}

TEST(ViewpathNodes, AnIllegalModeTurnsItOffForGood) {
  gen_setenv("NVPATH", "C:/work");
  gen_viewpathing(kViewpathSlow);
  MessageCapture messages;
  gen_viewpathing(3);
  gen_viewpathing(kViewpathSlow);
  EXPECT_FALSE(V_is_active());
  EXPECT_EQ(take(V_resolve("^/x", ViewpathUse::Read)), "^/x");

  int count = 1;
  gen_getviewpathnodes(&count);
  EXPECT_EQ(count, 0);
  EXPECT_THAT(messages.texts, ElementsAre("Illegal viewpath option passed to gen_viewpathing",
                                          "[gen_getviewpathnodes]: not implemented"));
}

// Works in "top", which lies over "middle" and "bottom".
class Viewpath : public InTempDir {
 protected:
  Viewpath() {
    dir.write("bottom/a/b/deep", "deep\r\n\x1a");
    dir.write("bottom/both", "from bottom");
    dir.write("middle/both", "from middle");
    enter(dir.makeDir("top"));
    gen_setenv("NVPATH", (dir.path("top") + ";" + dir.path("middle") + ";" + dir.path("bottom")).c_str());
    gen_viewpathing(kViewpathSlow);
  }

  static std::string firstLine(const char* path) { return take(gen_read_first_line(path)); }
  static bool opens(const char* path, const char* mode) {
    return ScopedStream(V_fopen(path, mode)) != nullptr;
  }
};

TEST_F(Viewpath, ReadsFromTheFirstNodeThatHasTheFile) {
  EXPECT_EQ(firstLine("a/b/deep"), "deep");
  EXPECT_EQ(firstLine("^/both"), "from middle");
  EXPECT_EQ(take(gen_read_text_file(dir.path("top/both").c_str())), "from middle");
  EXPECT_EQ(firstLine("missing"), "<null>");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path("top")));

  dir.write("top/both", "from top");
  EXPECT_EQ(firstLine("both"), "from top");
}

TEST_F(Viewpath, CopiesAFileUpBeforeItIsChanged) {
  gen_chmod_del_write(dir.path("bottom/a/b/deep").c_str(), 0);
  EXPECT_TRUE(opens("a/b/deep", "r+b"));
  EXPECT_EQ(dir.read("top/a/b/deep"), "deep\r\n\x1a");
  gen_chmod_add_write(dir.path("bottom/a/b/deep").c_str(), 0);

  EXPECT_EQ(gen_write(ScopedDescriptor(V_open("both", O_WRONLY)).get(), "FROM", 4), 4);
  EXPECT_EQ(V_copy_up("both"), 0);
  EXPECT_EQ(dir.read("top/both"), "FROM middle");
  EXPECT_EQ(dir.read("middle/both"), "from middle");
  EXPECT_EQ(V_copy_up("missing"), -1);
}

TEST_F(Viewpath, TheFastModeCopiesUpOnlyWhatMayBeRead) {
  gen_viewpathing(kViewpathFast);
  const ScopedHandle held = holdExclusively(dir.path("middle/both"));
  EXPECT_TRUE(opens("both", "wt"));
  EXPECT_EQ(gen_touch("a/b/deep"), 0);
  EXPECT_EQ(dir.read("top/a/b/deep"), "deep\r\n\x1a");
}

TEST_F(Viewpath, AFailedCopyUpFailsTheOpen) {
  const ScopedHandle held = holdExclusively(dir.path("middle/both"));
  EXPECT_FALSE(opens("both", "a"));
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(V_open("both", O_RDWR | O_CREAT, 0666), -1);
  EXPECT_EQ(V_freopen("both", "w", gen_fopen("other", "w")), nullptr);
  EXPECT_FALSE(dir.exists("top/both"));
}

TEST_F(Viewpath, CreatesOnTopInDirectoriesThatExistSomewhere) {
  EXPECT_TRUE(ScopedDescriptor(V_creat("a/b/new", 0666)));
  EXPECT_TRUE(opens("fresh", "a"));
  EXPECT_FALSE(ScopedDescriptor(V_creat("nowhere/new", 0666)));
  EXPECT_TRUE(dir.exists("top/a/b/new"));
  EXPECT_TRUE(dir.exists("top/fresh"));
  EXPECT_FALSE(dir.exists("top/nowhere"));
  EXPECT_FALSE(dir.exists("bottom/a/b/new"));
}

TEST_F(Viewpath, ReopensAStreamOnAFileBelow) {
  const ScopedStream stream(gen_vfreopen("both", "r", gen_fopen("other", "w")));
  EXPECT_EQ(take(gen_fgets_alloc(stream.get())), "from middle");
}

TEST_F(Viewpath, RefusesToUnlinkWhatLiesBelow) {
  dir.write("top/both", "from top");
  EXPECT_EQ(V_unlink("^/both"), 0);
  EXPECT_EQ(V_unlink("both"), -1);
  EXPECT_EQ(errno, EPERM);
  EXPECT_EQ(firstLine("both"), "from middle");
  EXPECT_EQ(V_unlink("missing"), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(Viewpath, AccessAndStatLookBelow) {
  const std::string lower = dir.path("middle/both");
  gen_chmod_del_write(lower.c_str(), 0);
  EXPECT_EQ(V_access("both", kAccessWrite), 0);
  EXPECT_EQ(V_access("both", kAccessExecute), 0);
  EXPECT_EQ(V_access("missing", kAccessWrite), -1);
  EXPECT_EQ(V_access(lower.c_str(), kAccessWrite), -1);
  EXPECT_EQ(V_access_nowrite(lower.c_str(), kAccessWrite), 0);
  gen_chmod_add_write(lower.c_str(), 0);

  gen_stat_record record;
  EXPECT_EQ(gen_stat("a/b/deep", &record), -1);
  EXPECT_EQ(V_stat("a/b/deep", &record), 0);
  EXPECT_EQ(record.size, 7u);
  EXPECT_EQ(V_stat_lower(dir.path("top/both").c_str(), &record), 0);
  EXPECT_EQ(record.size, 11u);
  EXPECT_EQ(V_stat_lower("../both", &record), -1);
  EXPECT_EQ(V_stat_lower(std::string(5000, 'x').c_str(), &record), -1);
}

TEST_F(Viewpath, EntersADirectoryThatLiesOnlyBelow) {
  EXPECT_EQ(V_chdir("missing"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(V_chdir("both"), -1);
  EXPECT_EQ(errno, ENOTDIR);

  EXPECT_EQ(gen_getcwd(), dir.path("top"));
  ASSERT_EQ(V_chdir("a/b/"), 0);
  EXPECT_EQ(gen_getcwd(), dir.path("top/a/b"));
  EXPECT_EQ(firstLine("deep"), "deep");

  ASSERT_EQ(V_chdir(dir.path("top/a").substr(2).c_str()), 0);
  EXPECT_EQ(firstLine("b/deep"), "deep");
  ASSERT_EQ(V_chdir("^"), 0);
  EXPECT_EQ(gen_getcwd(), dir.path("top"));
}

TEST_F(Viewpath, MapsPathsBetweenNodes) {
  EXPECT_EQ(take(V_top_path(dir.path("bottom/a").c_str())), dir.path("top/a"));
  EXPECT_EQ(take(V_top_path(dir.path("top/x").c_str())), dir.path("top/x"));
  EXPECT_EQ(V_top_path(dir.path("topmost/x").c_str()), nullptr);
  EXPECT_EQ(take(V_next_lower_path(dir.path("middle/both").c_str())), dir.path("bottom/both"));
  EXPECT_EQ(V_next_lower_path(dir.path("bottom/both").c_str()), nullptr);
  EXPECT_EQ(V_next_lower_path(dir.path("top/a").c_str()), nullptr);
}

TEST_F(Viewpath, AFileMovedOntoItsOwnNameSurvives) {
  dir.write("top/own", "own");
  EXPECT_EQ(gen_move_file("^/own", "own"), 0);
  EXPECT_EQ(gen_copy_file("own", "^/own"), 0);
  EXPECT_EQ(dir.read("top/own"), "own");
}

using ViewpathPairs = InTempDir;

TEST_F(ViewpathPairs, ASourceRootIsServedFromItsMappedRoot) {
  dir.write("source/f", "source");
  dir.write("second/f", "mapped");
  const std::string source = dir.path("source") + ";";
  gen_setenv("NVSRPATH", (source + dir.path("first") + ";" + source + dir.path("second") + ";odd").c_str());
  gen_viewpathing(kViewpathSlow);
  EXPECT_EQ(take(V_resolve("source/f", ViewpathUse::Create)), dir.path("second/f"));
  EXPECT_EQ(take(V_resolve("source/g", ViewpathUse::Read)), dir.path("source/g"));
}

using OpenOrDie = InTempDir;

TEST_F(OpenOrDie, AppendsAtTheEndAndSaysWhyItDies) {
  dir.write("f", "abc");
  EXPECT_EQ(gen_ftell(ScopedStream(gen_open_or_die("f", nullptr, "ab")).get()), 3);
  EXPECT_EXIT(gen_open_or_die(".", "list", "r"), testing::ExitedWithCode(1),
              testing::AllOf(HasSubstr("Unable to open list '.' for input"), HasSubstr("Is a directory")));
  EXPECT_EXIT(gen_open_or_die("no/f", nullptr, "w"), testing::ExitedWithCode(1),
              HasSubstr("Unable to open no/f for output"));
}

}  // namespace
