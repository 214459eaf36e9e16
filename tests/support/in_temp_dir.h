#pragma once

#include <gmock/gmock.h>

#include <filesystem>

#include "support/owned_text.h"
#include "support/temp_dir.h"
#include "system/files/full_path.h"

// Runs a test with an empty folder of its own as the current directory.
class InTempDir : public testing::Test {
 protected:
  InTempDir() { enter(dir.path()); }
  ~InTempDir() override { enter(_before); }

  static void enter(const std::filesystem::path& path) {
    std::filesystem::current_path(path);
    gen_reset_cwd();
  }

  TempDir dir;

 private:
  std::filesystem::path _before = std::filesystem::current_path();
};
