#include "system/files/temp_name.h"

#include <windows.h>

#include "core/format.h"
#include "support/in_temp_dir.h"
#include "support/look_alikes.h"
#include "support/message_capture.h"
#include "system/files/file_type.h"
#include "system/platform/environment.h"
#include "system/streams/scoped_handles.h"

namespace {

using testing::ElementsAre;

class TempName : public InTempDir {
 protected:
  TempName() { gen_setenv("TMP", dir.makeDir("tmp").c_str()); }

  // "zv_", the process id in base 32 and `rest`.
  static std::string named(const char* rest) {
    std::string name = "zv_";
    for (int shift = 30; shift >= 0; shift -= 5) {
      name += "0123456789abcdefghijklmnopqrstuv"[GetCurrentProcessId() >> shift & 31];
    }
    return name + rest;
  }

  std::string inTmp(const std::string& name) const { return dir.path("tmp/" + name); }
};

TEST_F(TempName, TheDirectoryIsTheFirstThatExists) {
  const char* first = gen_tempdir(nullptr);
  EXPECT_EQ(first, dir.path("tmp"));
  EXPECT_EQ(gen_tempdir("hint"), first);

  gen_setenv("TMP", "missing");
  gen_setenv("TEMP", dir.makeDir("temp").c_str());
  EXPECT_EQ(gen_tempdir(nullptr), dir.path("tmp"));
  EXPECT_EQ(gen_tempdir("hint"), dir.path("temp"));
  gen_setenv("TEMP", nullptr);
  EXPECT_STREQ(gen_tempdir("hint"), "\\");
  dir.makeDir("hint");
  EXPECT_STREQ(gen_tempdir("hint"), "hint");
}

TEST_F(TempName, CountsPastNamesThatAreTaken) {
  EXPECT_EQ(take(gen_tempname_simple(nullptr, {}, ".o")), inTmp(named("1.o")));
  dir.write("tmp/" + named("2.o"), "");
  EXPECT_EQ(take(gen_tempname_near(nullptr, "o")), inTmp(named("3.o")));
  EXPECT_EQ(take(gen_tempname_near("sub/f.c", "o")), "sub\\" + named("4.o"));
  for (int i = 5; i < 32; ++i) take(gen_tempname_near("f.c", "o"));

  const ScopedValue hook(gen_tempdir_hook, [](const char* hint) { return hint; });
  EXPECT_EQ(take(gen_tempname_simple("hooked", {}, "o")), "hooked\\" + named("10.o"));
}

TEST_F(TempName, FurtherNamesAreFreeAndMustFit) {
  char first[MAX_PATH], second[MAX_PATH], third[MAX_PATH];
  dir.write("tmp/" + named("1.c"), "");
  EXPECT_EQ(gen_tempname(nullptr, first, "a", second, "b", third, "c"), first);
  EXPECT_EQ(first, inTmp(named("1.a")));
  EXPECT_EQ(second, inTmp(named("2.b")));
  EXPECT_EQ(third, inTmp(named("2.c")));

  const std::span oneShort(first, strlen(first));
  EXPECT_EQ(gen_tempname_simple(nullptr, oneShort, "a"), nullptr);
  EXPECT_EQ(gen_tempname(nullptr, {}, "a", oneShort, "b", {}, nullptr), nullptr);
}

TEST_F(TempName, APairSharesAStemThatIsFreeInBothPlaces) {
  dir.write("other/" + named("1.b"), "");
  EXPECT_EQ(take(gen_tempname_pair(nullptr, {}, "a", "other", "b")), inTmp(named("2.a")));
}

TEST_F(TempName, TheBuilderMayChooseTheFirstStem) {
  gen_setenv("BUILDER_TEMPORARY_NAME", "job");
  EXPECT_EQ(take(gen_tempname_simple(nullptr, {}, "o")), inTmp("job.o"));
  dir.write("tmp/job.o", "");
  EXPECT_EQ(take(gen_tempname_simple(nullptr, {}, "o")), inTmp("1.o"));
}

TEST_F(TempName, AVariableThatTheCodePageCannotHoldCountsAsNotSet) {
  // The look-alikes would be x\y, a folder of its own, and a stem in it.
  std::filesystem::create_directories(dir.widePath(kLikeXThenY));
  dir.makeDir("x/y");
  _wputenv((L"TMP=" + dir.widePath(kLikeXThenY).wstring()).c_str());
  gen_setenv("TEMP", dir.makeDir("temp").c_str());
  _wputenv((L"BUILDER_TEMPORARY_NAME=" + kLikeXThenY + kFullwidthBackslash + L"job").c_str());

  MessageCapture messages;
  EXPECT_EQ(gen_tempdir(nullptr), dir.path("temp"));
  EXPECT_EQ(take(gen_tempname_simple(nullptr, {}, "o")), dir.path("temp/" + named("1.o")));
  EXPECT_THAT(messages.texts, ElementsAre(refusalOf(dir.path("x?y"), 1252), refusalOf("x?y?job", 1252)));
}

TEST_F(TempName, ShortNamesRunOutAfter1296) {
  const std::string stem = take(gen_strprintf("zv%04X", GetCurrentProcessId() & 0xffff));
  EXPECT_EQ(take(gen_make_tempdir(nullptr, 0700)), inTmp(stem + "aa"));
  EXPECT_TRUE(isDirectory(inTmp(stem + "aa").c_str()));
  EXPECT_EQ(take(gen_tempname_short(nullptr)), inTmp(stem + "ab"));

  constexpr std::string_view kSigns = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (const char slow : kSigns) {
    for (const char fast : kSigns) CreateDirectoryA(inTmp(stem + slow + fast).c_str(), nullptr);
  }
  EXPECT_EQ(gen_make_tempdir(nullptr, 0700), nullptr);
  RemoveDirectoryA(inTmp(stem + "99").c_str());
  EXPECT_EQ(take(gen_tempname_short(nullptr)), inTmp(stem + "99"));
}

TEST_F(TempName, APatternBecomesANewOpenFile) {
  char first[] = "fXXXXXX";
  char second[] = "fXXXXXX";
  EXPECT_TRUE(ScopedDescriptor(gen_mkstemp(first)));
  fputs("text", ScopedStream(gen_mkstemp_stream(second, "w")).get());
  EXPECT_STRNE(first, second);
  EXPECT_TRUE(dir.exists(first));
  EXPECT_EQ(dir.read(second), "text");

  char nowhere[] = "no/fXXXXXX";
  EXPECT_EQ(gen_mkstemp_stream(nowhere, "w"), nullptr);
  EXPECT_STREQ(nowhere, "no/fXXXXXX");
}

}  // namespace
