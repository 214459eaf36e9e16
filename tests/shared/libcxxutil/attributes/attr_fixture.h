#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "libcxxutil/attributes/attr_file.h"
#include "support/in_temp_dir.h"
#include "support/message_capture.h"
#include "support/texts.h"
#include "system/files/program_location.h"

using Texts = std::vector<std::string>;

// A group on one line: `name='text' name=5 name=5L name=[1,2,] child{...}`.
inline std::string describe(const AttrNode* group) {
  std::string text;
  for (const AttrEntry* attr = group->firstAttr(); attr; attr = group->nextAttr(attr)) {
    text += std::string(attrName(attr)) + '=';
    if (attrKind(attr) == AttrKind::Str) {
      text += attrStr(attr) ? '\'' + std::string(attrStr(attr)) + '\'' : "null";
    } else if (attrKind(attr) == AttrKind::Int32 || attrKind(attr) == AttrKind::Int64) {
      text += std::to_string(attrInt64(attr)) + (attrKind(attr) == AttrKind::Int64 ? "L" : "");
    } else {
      text += '[';
      for (auto* node = attrStrList(attr); node; node = node->next) text.append(node->value) += ',';
      for (auto* node = attrInt32List(attr); node; node = node->next)
        text += std::to_string(node->value) + ',';
      text += ']';
    }
    text += ' ';
  }
  for (const AttrNode* child = group->firstChild(); child; child = child->nextSibling()) {
    text += std::string(child->name()) + '{' + describe(child) + "} ";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

// Works inside a folder of its own, so that messages name the files briefly.
class AttrTest : public InTempDir {
 protected:
  AttrTest() { gen_set_progdir(dir.path().c_str()); }

  // Reads the text as the file "t.cfg".
  bool read(AttrFile& file, std::string_view text) {
    dir.write("t.cfg", text);
    return file.read("t.cfg");
  }

  // The tree of a text that is expected to read with size suffixes and integer lists.
  std::string tree(std::string_view text, ParserHooks* hooks = nullptr) {
    AttrFile file("test", hooks);
    file.setSizeSuffixes(true);
    file.setIntegerLists(true);
    EXPECT_TRUE(read(file, text)) << text;
    EXPECT_FALSE(file.hasError());
    return describe(&file);
  }

  // What is left of a text that is expected to fail.
  std::string treeAfterFailure(std::string_view text) {
    AttrFile file("test");
    file.setIntegerLists(true);
    EXPECT_FALSE(read(file, text)) << text.substr(0, 200);
    EXPECT_TRUE(file.hasError());
    return describe(&file);
  }

  Texts takeMessages() { return std::exchange(messages.texts, {}); }

  MessageCapture messages;
};
