#include "attr_fixture.h"

namespace {

class AttrWriter : public AttrTest {
 protected:
  std::string written(const AttrFile& file) {
    EXPECT_TRUE(file.write("out.cfg"));
    std::string text = dir.read("out.cfg");
    std::erase(text, '\r');
    return text;
  }

  static void fill(AttrFile& file) {
    file.addInt32("Port", 1234);
    AttrNode* group = file.addChild("g");
    group->addStr("k", "it's\t\\");
    group->addStr("none", nullptr);
    group->addInt64("big", 0xABC00000000);
    AttrNode* inner = group->addChild("a-b");
    inner->addStrList("texts", "x");
    inner->appendStrList("texts", "y");
    inner->addInt32List("numbers", -1);
    inner->appendInt32List("numbers", 2);
  }
};

TEST_F(AttrWriter, NestsGroupsInBraces) {
  AttrFile file("test");
  fill(file);
  const char* expected = R"(Port = 1234
g {
    k = "it\'s\t\\"
    none = ""
    big = 0xabc00000000
    "a-b" {
        texts = { "x", "y" }
        numbers = { -1, 2 }
    }
}
)";
  EXPECT_EQ(written(file), expected);
}

TEST_F(AttrWriter, WritesDottedPathsWithoutListsForStringsOnly) {
  AttrFile file("test");
  file.setStringsOnly(true);
  fill(file);
  EXPECT_EQ(written(file),
            "Port=1234\ng.k=\"it\\'s\t\\\\\"\ng.none=\"\"\ng.big=0xabc00000000\n"
            "g.\"a-b\".texts=...\ng.\"a-b\".numbers=...\n");
}

TEST_F(AttrWriter, AnyNameAndTextReadBack) {
  std::string awkward = "${__DIR__} $__DIR__ \\$ $";
  for (int c = 1; c < 256; ++c) awkward += static_cast<char>(c);
  for (const bool flat : {false, true}) {
    AttrFile file("test");
    file.setStringsOnly(flat);
    file.addChild(awkward.c_str())->addStr(awkward.c_str(), awkward.c_str());
    EXPECT_EQ(tree(written(file)), describe(&file));
  }
}

TEST_F(AttrWriter, NegativeAndRepeatedNumbersReadBack) {
  AttrFile file("test");
  file.addInt32("n", INT32_MIN);
  file.addInt32("n", -1);
  file.addInt64("n", -5);
  for (const int32_t element : {INT32_MIN, -2, INT32_MAX}) file.appendInt32List("l", element);
  EXPECT_EQ(tree(written(file)), "n=-2147483648 n=-1 n=-5L l=[-2147483648,-2,2147483647,]");
}

TEST_F(AttrWriter, TellsTheHooksOfEachGroup) {
  ParserHooks hooks({.onWrite = [](void*, FILE* stream, const char* prefix, bool flat) {
    std::fprintf(stream, "# %d[%s]\n", flat, prefix ? prefix : "root");
  }});
  AttrFile file("test", &hooks);
  file.addChild("a")->addChild("b");
  EXPECT_EQ(written(file), "# 0[root]\n# 0[]\na {\n# 0[    ]\n    b {\n    }\n}\n");
  file.setStringsOnly(true);
  EXPECT_EQ(written(file), "# 1[root]\n# 1[]\n# 1[a]\n");
}

TEST_F(AttrWriter, ReportsAFailedWriteButNotAFailedOpen) {
  ParserHooks readOnly(
      {.openFile = [](void*, const char* path, const char*) { return std::fopen(path, "r"); }});
  AttrFile file("test", &readOnly);
  fill(file);
  EXPECT_FALSE(file.write("out.cfg"));
  EXPECT_EQ(messages.texts, Texts());

  dir.write("out.cfg", "");
  EXPECT_FALSE(file.write("out.cfg"));
  EXPECT_EQ(messages.texts, Texts{"failed when writing out.cfg"});
}

}  // namespace
