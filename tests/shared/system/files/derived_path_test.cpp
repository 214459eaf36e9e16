/*
 * Checks names derived from paths: relative paths, symbol file names that depend on QUARVSYM, and
 * hashes that ignore how a path is spelled.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/memory.h"
#include "support/look_alikes.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "system/files/path_hash.h"
#include "system/files/relative_path.h"
#include "system/files/symbol_file.h"
#include "system/platform/environment.h"

TEST(RelativePath, RetriesWithTheFullPathsOnRequest) {
  EXPECT_EQ(take(gen_path_relative("a/b", "a/c", false, 1)), "<null>");
  EXPECT_EQ(take(gen_path_relative("a/b", "a/c", true, 1)), "..\\c");
  EXPECT_EQ(take(gen_path_relative("a/b", "a/c", true, 0)), "<null>");
  EXPECT_EQ(take(gen_path_relative("/a", "/a/b/c", true, 0)), "b/c");
  EXPECT_EQ(take(gen_path_relative(nullptr, "a", true, 1)), "<null>");
}

TEST(SymbolFile, TakesItsExtensionFromTheEnvironment) {
  gen_setenv("QUARVSYM", "dbg");
  EXPECT_EQ(take(gen_symbol_file_name("out/app.elf")), "out/app.dbg");
  gen_setenv("QUARVSYM", nullptr);
  EXPECT_EQ(take(gen_symbol_file_name("out/app.elf")), "out/app.sym");

  // Its look-alike would lead into another folder.
  _wputenv((std::wstring(L"QUARVSYM=") + kFullwidthBackslash + L".." + kFullwidthBackslash + L"dbg").c_str());
  // Created after the variable is set, so it holds just the refusal from the lookup below, which
  // falls back to "sym".
  MessageCapture messages;
  EXPECT_EQ(take(gen_symbol_file_name("out/app.elf")), "out/app.sym");
  EXPECT_THAT(messages.texts, testing::ElementsAre(refusalOf("?..?dbg", 1252)));
}

TEST(PathHash, IsOfTheFullPath) {
  // GenPtr frees the copy; what gen_path_hash itself returns is passed on without being freed.
  const GenPtr<gen_path_hash_record> hash(
      gen_path_hash_copy(gen_path_hash("c:/dir/../a_long_file_name.\xe9")));
  EXPECT_EQ(*hash, (gen_path_hash_record{0xe6c7ea23, 0xa4dbf93b, 0x92d5267f}));
  // Drive case, slash direction and the ".." step make no difference, but \xe9 and its look-alike
  // e do.
  EXPECT_TRUE(gen_path_hash_equal(hash.get(), gen_path_hash("C:\\a_long_file_name.\xe9")));
  EXPECT_FALSE(gen_path_hash_equal(hash.get(), gen_path_hash("C:\\a_long_file_name.e")));
  // Results for null paths do not count as equal, even to each other.
  EXPECT_FALSE(gen_path_hash_equal(gen_path_hash(nullptr), gen_path_hash_copy(nullptr)));
}
