#include "attr_fixture.h"

namespace {

using AttrInclude = AttrTest;

TEST_F(AttrInclude, ASetOfFilesReadsIntoOneTree) {
  dir.write("db/common.cfg", R"(
%ifdef COMMON
%else
%define COMMON
%define PAGE 256  # bytes
%eval SECTOR PAGE * 16
origin += "${__DIR__};"
%endif
)");
  dir.write("db/chips/b.CHIP", R"(
%include <../common.cfg>
%if streq(FAMILY, sam3s, sam3u) && SECTOR == 4K
big.geometry.run0 { count = 8; size = 64K; page_bytes = ${PAGE} }
%elif fileexists("${__DIR__}/a.chip")
wrong = 1
%endif
)");
  dir.write("db/chips/a.chip",
            "%include \"../common.cfg\"\r\n"
            "small {\r\n"
            "  name = \"AT91 $FAMILY\"\r\n"
            "  ids = { 0x28, \\\r\n 0x29 }\r\n"
            "  sector = ${SECTOR}\r\n"
            "}\r\n");
  dir.write("db/chips/a.chip.bak", "wrong = 2");
  dir.makeDir("db/chips/folder.chip");

  AttrFile file("flash chips");
  file.setSizeSuffixes(true);
  file.setIntegerLists(true);
  EXPECT_TRUE(read(file, R"(
%define FAMILY sam3u
%define WHERE ${ROOT}/chips
%define ROOT db
chips {
  %include_many "${WHERE}/*.chip"
  %include_many "*.none"
}
origin = "${__DIR__}"
)"));
  EXPECT_EQ(describe(&file),
            "origin='.' chips{origin='db;' small{name='AT91 sam3u' ids=[40,41,] sector=4096} "
            "big{geometry{run0{count=8 size=65536 page_bytes=256}}}}");
  EXPECT_EQ(file.filesRead(), StringList({"t.cfg", "db\\chips\\a.chip", "db\\common.cfg", "db\\chips\\b.CHIP",
                                          "db\\common.cfg"}));
  EXPECT_EQ(messages.texts, Texts());
}

TEST_F(AttrInclude, AFailedIncludeFailsTheReadAndKeepsWhatCameBefore) {
  dir.write("bad.cfg", "\n\n}}");
  const std::pair<std::string, std::string> cases[] = {
      {R"(%include "none.cfg")", R"("t.cfg", line 2: error: could not open "none.cfg" )"},
      {R"(%include_many "a*.cfg")", R"("t.cfg", line 2: error: Unsupported format for include_quarv)"},
      {R"(%include_many "none/*.cfg")", R"("t.cfg", line 2: error: could not open directory "none" )"},
      {R"(%include "${__QUARV_DIR__}/x")",
       R"("t.cfg", line 2: error: could not open "QUARV_DIR_WAS_USED_THIS_IS_BAD_DO_NOT_USE_THIS/x" )"},
      {R"(%include "bad.cfg")", R"("bad.cfg", line 3: parse error: unexpected '}')"},
  };
  for (const auto& [directive, message] : cases) {
    EXPECT_EQ(treeAfterFailure("g { kept = 1\n" + directive + "\nlost = 2 }"), "g{kept=1}");
    EXPECT_EQ(takeMessages(), Texts{message});
  }
}

TEST_F(AttrInclude, AListedFileThatCannotBeOpenedFailsAtTheDirective) {
  dir.write("d/a.x", "a = 1");
  dir.write("d/b.x", "b = 1");
  ParserHooks hooks({.openFile = [](void*, const char* path, const char* mode) {
    return path == std::string("d\\b.x") ? nullptr : ParserHooks::openFile(nullptr, path, mode);
  }});
  AttrFile file("test", &hooks);
  EXPECT_FALSE(read(file, "\n%include_many \"d/*.x\"\nlost = 1"));
  EXPECT_EQ(describe(&file), "a=1");
  EXPECT_EQ(messages.texts, Texts{R"("t.cfg", line 2: error: could not open "d\b.x" )"});
}

TEST_F(AttrInclude, TheFilterIsAskedForEveryFile) {
  dir.write("d/a.x", "a = 1\n%include \"secret\"");
  dir.write("d/secret.x", "leak = 1");
  dir.write("d/z.x", "z = 1");
  Texts asked;
  ParserHooks hooks(
      {.userData = &asked, .includeFilter = [](void* log, const char* from, const char* path, int depth) {
         static_cast<Texts*>(log)->push_back(std::string(from ? from : "-") + ' ' + path + ' ' +
                                             std::to_string(depth));
         return std::string_view(path).find("secret") == std::string_view::npos;
       }});
  EXPECT_EQ(tree("%include_many \"d/*.x\"\n%if 0\n%include \"skipped\"\n%endif\nend = 1", &hooks),
            "a=1 z=1 end=1");
  EXPECT_EQ(asked, (Texts{"- t.cfg 0", "t.cfg d\\a.x 1", "t.cfg d\\secret.x 1", "t.cfg d\\z.x 1",
                          "d\\a.x d\\secret 3"}));

  AttrFile file("test", &hooks);
  EXPECT_TRUE(file.read("d/secret.x"));
  EXPECT_EQ(describe(&file), "");
}

}  // namespace
