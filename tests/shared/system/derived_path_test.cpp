/*
 * Checks how a relative path and a symbol file's name are derived from given paths, the latter
 * also from QUARVSYM.
 */
#include <gtest/gtest.h>

#include "support/owned_text.h"
#include "system/environment.h"
#include "system/relative_path.h"
#include "system/symbol_file.h"

TEST(RelativePath, RetriesWithTheFullPathsOnRequest) {
  EXPECT_EQ(take(gen_path_relative("a/b", "a/c", false, 1)), "<null>");
  EXPECT_EQ(take(gen_path_relative("a/b", "a/c", true, 1)), "..\\c");
  // The last argument limits the steps upwards: "..\c" needs one, while "b/c" below needs none.
  EXPECT_EQ(take(gen_path_relative("a/b", "a/c", true, 0)), "<null>");
  EXPECT_EQ(take(gen_path_relative("/a", "/a/b/c", true, 0)), "b/c");
  EXPECT_EQ(take(gen_path_relative(nullptr, "a", true, 1)), "<null>");
}

TEST(SymbolFile, TakesItsExtensionFromTheEnvironment) {
  gen_setenv("QUARVSYM", "dbg");
  EXPECT_EQ(take(gen_symbol_file_name("out/app.elf")), "out/app.dbg");
  gen_setenv("QUARVSYM", nullptr);
  EXPECT_EQ(take(gen_symbol_file_name("out/app.elf")), "out/app.sym");
}
