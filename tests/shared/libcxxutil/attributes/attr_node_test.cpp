#include "libcxxutil/attributes/attr_node.h"

#include "attr_fixture.h"
#include "support/allocation_tracker.h"
#include "support/owned_text.h"

namespace {

std::string childNames(const AttrNode& group) {
  std::string names;
  for (const AttrNode* child = group.firstChild(); child; child = child->nextSibling())
    names += child->name();
  return names;
}

TEST(AttrNode, FindsTheNewestChildOfANameAndNeverAnUnnamedOne) {
  AttrNode root("R");
  root.addChild("a");
  root.addChild(nullptr);
  AttrNode* newest = root.addChild("a");
  AttrNode* deep = newest->addChild("b")->addChild("c");

  EXPECT_EQ(root.childCount(), 3u);
  EXPECT_EQ(root.findOrAddChild("a"), newest);
  EXPECT_EQ(root.findChild(""), nullptr);
  EXPECT_EQ(root.findChild(nullptr), nullptr);
  EXPECT_EQ(root.findGreatGrandchild("a", "b", "c"), deep);
  EXPECT_EQ(root.findGreatGrandchild("a", "B", "c"), nullptr);
  EXPECT_EQ(take(deep->pathName(true)), "R.a.b.c");
}

TEST(AttrNode, RemovingAChildLeavesItsNamesakesFindable) {
  AttrNode root("");
  AttrNode* first = root.addChild("a");
  AttrNode* second = root.addChild("a");
  AttrNode* third = root.addChild("a");

  AttrNode stranger("a");
  EXPECT_EQ(root.removeChild(&stranger, true), &stranger);
  EXPECT_EQ(root.removeChild(second, true), nullptr);
  EXPECT_EQ(root.findChild("a"), third);

  const std::unique_ptr<AttrNode> detached(root.removeChild("a", false));
  EXPECT_EQ(detached.get(), third);
  EXPECT_EQ(detached->parent(), nullptr);
  EXPECT_EQ(root.findChild("a"), first);

  first->addInt32("old", 1);
  root.addChild("b");
  root.replaceChild(first->name());
  EXPECT_EQ(describe(&root), "b{} a{}");
  root.removeChild("a", true);
  EXPECT_EQ(root.findChild("a"), nullptr);
}

TEST(AttrNode, SortsChildrenByTheirKeysAndThenByName) {
  AttrNode root("");
  const char* const rows[][3] = {
      {"d", "x", "2"}, {"c", nullptr, "a"}, {"e", "Y", nullptr}, {"a", "x", "3"}, {"B", nullptr, nullptr}};
  for (const auto& [name, k1, k2] : rows) {
    AttrNode* child = root.addChild(name);
    if (k1) child->addStr("k1", k1);
    if (k2) child->addStr("k2", k2);
  }
  const auto sorted = [&](const char* key1, const char* key2, bool ignoreCase, bool fallback) {
    root.sortChildren(key1, key2, ignoreCase, fallback);
    return childNames(root);
  };
  EXPECT_EQ(sorted("k1", nullptr, false, false), "eadBc");
  EXPECT_EQ(sorted("k1", "k2", true, false), "daecB");
  EXPECT_EQ(sorted("k1", "k2", true, true), "cdaeB");
  EXPECT_EQ(sorted("k1", nullptr, true, true), "Bcade");
  root.sortChildrenByName();
  EXPECT_EQ(childNames(root), "Bacde");
}

TEST(AttrNode, MovesChildrenToTheFrontInReverseOrder) {
  AttrNode root("");
  int number = 0;
  for (const char* name : {"a", "x", "b", "x"}) root.addChild(name)->addInt32("n", ++number);
  root.moveChildrenToFront("x");
  root.addChild("z");
  EXPECT_EQ(describe(&root), "x{n=4} x{n=2} a{n=1} b{n=3} z{}");
}

TEST(AttrNode, SettersReplaceOrExtendTheFirstAttributeOfAName) {
  AttrNode group("");
  EXPECT_FALSE(group.setInt32("v", 1));
  EXPECT_TRUE(group.setStr("v", "ab"));
  group.addInt32("v", 2);
  EXPECT_TRUE(group.appendStr("v", "cd"));
  EXPECT_FALSE(group.appendStrList("l", "p"));
  EXPECT_TRUE(group.appendStrList("l", "q"));
  group.addStrList("m", "gone");
  EXPECT_TRUE(group.appendInt32List("m", 7));
  group.addStr("n", nullptr);
  group.addInt32List("e", 1);
  EXPECT_TRUE(group.setInt32ListFrom("e", nullptr));
  EXPECT_FALSE(group.setStrListFrom("absent", nullptr));
  EXPECT_EQ(describe(&group), "v='abcd' v=2 l=[p,q,] m=[7,] n=null e=[]");
  EXPECT_EQ(group.getInt32("v", 7), 7);

  EXPECT_TRUE(group.removeAttr(attrName(group.firstAttr())));
  EXPECT_EQ(group.getInt32("v", 7), 2);
  EXPECT_EQ(group.getInt32List("m")->value, 7);
  EXPECT_TRUE(group.removeAttr("v"));
  EXPECT_FALSE(group.removeAttr("v"));
  EXPECT_EQ(group.attrCount(), 4u);
}

TEST(AttrNode, SettersTakeTheAttributesOwnValue) {
  const AllocationTracker tracker;
  {
    AttrNode group("");
    group.setStr("s", "text");
    group.setStr("s", group.getStr("s", nullptr) + 2);
    for (int i = 0; i < 3; ++i) group.appendStr("s", group.getStr("s", nullptr));
    group.setStr("l", "one");
    group.appendStrList("l", group.getStr("l", nullptr));
    group.appendStrList("l", "two");
    group.setStrListFrom("l", group.getStrList("l")->next);
    group.setStrList("l", group.getStrList("l")->value.chars());
    group.setInt32List("i", 4);
    group.setInt32ListFrom("i", group.getInt32List("i"));
    group.mergeAttrs(&group, true);
    EXPECT_EQ(describe(&group), "s='xtxtxtxtxtxtxtxt' l=[two,] i=[4,]");
  }
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

TEST(AttrNode, CopiesAreCompleteAndIndependent) {
  AttrNode root("R");
  root.addInt32("x", 5);
  root.addInt64("x", 6);
  root.addStrList("l", "p");
  AttrNode* child = root.addChild("c");
  child->addStr("s", "t");

  const auto twin = AttrNode::clone(&root);
  child->addCopy(&root, true, "self");
  root.addCopy(child, false, nullptr);
  twin->appendStrList("l", "q");
  twin->findChild("c")->appendStr("s", "u");
  EXPECT_EQ(describe(twin.get()), "x=5 x=6L l=[p,q,] c{s='tu'}");
  EXPECT_EQ(describe(&root), "x=5 x=6L l=[p,] c{s='t' self{x=5 x=6L l=[p,] c{s='t'}}} c{s='t'}");

  AttrNode target("");
  target.addInt32("l", 1);
  target.mergeAttrs(&root, false);
  EXPECT_EQ(describe(&target), "l=1 x=5");
  target.mergeAttrs(&root, true);
  EXPECT_EQ(describe(&target), "l=[p,] x=6L");
}

TEST(AttrNode, MergingAnEmptyListOnlyEmptiesOneThatIsThere) {
  AttrNode source("");
  source.addStrList("s", "x");
  source.addInt32List("i", 1);
  source.setStrListFrom("s", nullptr);
  source.setInt32ListFrom("i", nullptr);
  for (const bool overwrite : {false, true}) {
    AttrNode target("");
    target.addInt32("i", 3);
    target.mergeAttrs(&source, overwrite);
    EXPECT_EQ(describe(&target), overwrite ? "i=[]" : "i=3");
  }
}

TEST(AttrNode, GettersConvertOnlyBetweenNumbersAndNumberTexts) {
  const MessageCapture messages;
  AttrNode group("g");
  group.addInt32("small", -1);
  group.addInt64("big", 1ll << 40);
  for (const char* text : {"0x12", "12x", "0xFFFFFFFF"}) group.addStr(text, text);

  EXPECT_EQ(group.requireInt64("small", 7), -1);
  EXPECT_EQ(group.getInt64OrText("small", 7, true), 0xFFFFFFFF);
  EXPECT_EQ(group.requireInt32OrText("small", 7), -1);
  EXPECT_TRUE(group.requireBool("small", false));
  EXPECT_EQ(group.getInt32("big", 7), 7);
  EXPECT_EQ(group.requireInt64OrText("big", 7), 1ll << 40);
  EXPECT_EQ(group.requireInt32OrText("0x12", 7), 18);
  EXPECT_EQ(group.getInt32OrText("12x", 7), 7);
  EXPECT_EQ(group.getInt32OrText("0xFFFFFFFF", 7), 7);
  EXPECT_EQ(group.requireInt64OrText("0xFFFFFFFF", 7), 0xFFFFFFFF);
  EXPECT_EQ(group.getStrList("0x12"), nullptr);
  EXPECT_EQ(messages.texts, Texts());
}

TEST(AttrNode, RequireWarnsOfAMissingAttributeButNotOfAMissingGroup) {
  const MessageCapture messages;
  AttrNode root("R");
  AttrNode* group = root.addChild("a")->addChild("b");
  group->addInt32("n", 3);
  group->addStr("s", "a\t\"");

  EXPECT_EQ(root.requireInt32In2("a", "b", "n", 7), 3);
  EXPECT_EQ(group->parent()->getInt64In("b", "n", 7), 3);
  EXPECT_TRUE(group->parent()->getBoolIn("b", "n", false));
  EXPECT_STREQ(root.requireStrIn("none", "s", "fallback"), "fallback");
  EXPECT_EQ(root.requireInt64In2("a", "none", "n", 7), 7);
  EXPECT_EQ(take(group->requireStrQuoted("s", nullptr)), "\"a\t\\\"\"");
  EXPECT_EQ(take(group->requireStrEscaped("s", nullptr)), "a\\t\\\"");
  EXPECT_STREQ(root.requireStrIn2("a", "b", "n", "fallback"), "fallback");
  EXPECT_EQ(root.requireInt32List(nullptr), nullptr);
  EXPECT_EQ(messages.texts, (Texts{R"("R.a.b": is missing required str attribute "n")",
                                   R"("R": is missing required int32_list attribute "")"}));
  EXPECT_THAT(messages.codes, testing::Each(kMessageWarning));
}

TEST(AttrNode, WarnsOfAFileNameThatLostItsBackslash) {
  const MessageCapture messages;
  AttrNode group("");
  for (const char* path : {"C:tmp", "C:/tmp", "C:\\tmp", "tmp", ""}) {
    group.setStr("f", path);
    EXPECT_STREQ(group.requireFileName("f", nullptr), path);
  }
  EXPECT_EQ(group.getFileName("absent", nullptr), nullptr);
  EXPECT_EQ(messages.texts, Texts{R"(filename attribute "f" appears to not have been backslashed "C:tmp")"});
}

TEST(AttrNode, HandsOutTextsAsAnArray) {
  AttrNode group("");
  group.addStr("s", "one");
  group.addStrList("l", "a");
  group.appendStrList("l", "b");
  group.addInt32("n", 1);

  int count = -1;
  const GenPtr<const char*> borrowed(attrStrArray(group.findAttr("l"), false, &count));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(borrowed.get()[1], group.getStrList("l")->next->value.chars());
  EXPECT_EQ(borrowed.get()[2], nullptr);

  const GenPtr<const char*> copied(attrStrArray(group.findAttr("s"), true, &count));
  EXPECT_EQ(take(const_cast<char*>(copied.get()[0])), "one");
  EXPECT_EQ(attrStrArray(group.findAttr("n"), true, &count), nullptr);
  EXPECT_EQ(count, 0);
}

}  // namespace
