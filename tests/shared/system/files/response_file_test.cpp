#include "system/files/response_file.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "core/memory.h"
#include "support/owned_text.h"
#include "support/temp_dir.h"
#include "support/texts.h"
#include "system/files/temp_name.h"
#include "system/platform/environment.h"

using testing::ElementsAre;
using testing::StartsWith;
using Arguments = std::vector<std::string>;

namespace {

Arguments expand(Arguments arguments) {
  std::vector<char*> argv = argvOf(arguments);
  int argc = 0;
  char** expanded = gen_expand_response_files(argv.data(), static_cast<int>(arguments.size()), &argc);
  const GenPtr<char*> owner(expanded == argv.data() ? nullptr : expanded);
  EXPECT_EQ(expanded[argc], nullptr);
  return {expanded, expanded + argc};
}

}  // namespace

TEST(ResponseFile, GivesOneArgumentForEachLineThatHoldsSomething) {
  const TempDir dir;
  const std::string lines = "@@" + dir.write("lines", "\r\nfoo\r\n\r\n \t\n  b r \rlast");
  const std::string empty = "@@" + dir.write("empty", "");
  EXPECT_THAT(expand({"prog", empty, lines, empty, "x", lines}),
              ElementsAre("prog", "foo", "b r ", "last", "x", "foo", "b r ", "last"));
  EXPECT_TRUE(dir.exists("lines"));
}

TEST(ResponseFile, IsNotReadForTheProgramsNameNorFromWithinAnother) {
  const TempDir dir;
  const std::string loop = "@@" + dir.path("loop");
  const std::string missing = "@@" + dir.path("missing");
  dir.write("loop", loop + "\n");
  EXPECT_THAT(expand({loop, missing, loop}), ElementsAre(loop, missing, loop));
}

TEST(ResponseFile, IsDeletedWhenAnyArgumentAsksForIt) {
  const TempDir dir;
  EXPECT_THAT(expand({"prog", "@@" + dir.write("a", "-remove_atatfile\nfoo\n"), "x"}),
              ElementsAre("prog", "foo", "x"));
  EXPECT_THAT(
      expand({"prog", "-remove_atatfile", "@@" + dir.write("b", "1\n"), "@@" + dir.write("c", "2\n")}),
      ElementsAre("prog", "1", "2"));
  EXPECT_FALSE(dir.exists("a"));
  EXPECT_FALSE(dir.exists("b"));
  EXPECT_TRUE(dir.exists("c"));
}

TEST(ResponseFile, TakesOverAVectorThatReachesTheLimit) {
  const TempDir dir;
  gen_setenv("TMP", dir.path().c_str());
  Arguments arguments = {"100%s", "a b"};
  std::vector<char*> argv = argvOf(arguments);
  gen_make_response_file(argv.data(), 11);
  EXPECT_EQ(argv, argvOf(arguments));

  gen_make_response_file(argv.data(), 10);
  ASSERT_EQ(argv[1], nullptr);
  const std::string reference = take(argv[0]);
  ASSERT_THAT(reference, StartsWith("@@"));
  EXPECT_EQ(dir.read(reference.substr(2)), "-remove_atatfile\r\n100%s\r\na b\r\n");
  EXPECT_THAT(expand({"prog", reference}), ElementsAre("prog", "100%s", "a b"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ResponseFile, LeavesAVectorThatItCannotHold) {
  for (Arguments arguments : {Arguments{}, Arguments{"name\n-injected"}}) {
    std::vector<char*> argv = argvOf(arguments);
    gen_make_response_file(argv.data(), 0);
    EXPECT_EQ(argv, argvOf(arguments));
  }
}

TEST(ResponseFileDeathTest, ThatCannotBeWrittenEndsTheProcess) {
  gen_tempdir_hook = [](const char*) { return "C:\\no\\such\\directory"; };
  Arguments arguments = {"a"};
  EXPECT_EXIT(gen_make_response_file(argvOf(arguments).data(), 0), testing::ExitedWithCode(1),
              testing::HasSubstr("Can't open C:\\no\\such\\directory"));
}
