#pragma once

#include <gmock/gmock.h>

#include <string>

#include "support/temp_dir.h"
#include "system/files/program_location.h"
#include "system/platform/environment.h"

// The program is bin/prog.exe of a temporary folder, and the user's application data lie in appdata/.
class InstallFixture : public testing::Test {
 protected:
  InstallFixture() {
    gen_set_program_path(dir.write("bin/prog.exe", "").c_str());
    gen_setenv("APPDATA", dir.makeDir("appdata").c_str());
  }

  std::string at(std::string_view name) const { return dir.path(name); }

  TempDir dir;
};
