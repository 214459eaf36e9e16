#include "startup/config_search.h"

#include <filesystem>
#include <functional>

#include "shared/startup/install_fixture.h"
#include "startup/product_version.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "system/streams/plain_file.h"

using testing::ElementsAre;
using enum InstallType;

namespace {

constexpr InstallType kBoth[] = {Tools, Ide, None};

// The tools are installed apart from the IDE, so that every searched directory is a different one.
class ConfigSearch : public InstallFixture {
 protected:
  ConfigSearch() {
    dir.write("bin/.rtos_is_tessaryn", "yes");
    gen_set_rtos_installdir(at("tools").c_str());
  }

  // Puts a file "x" everywhere, and deletes each match in turn.
  std::vector<std::string> searchOrder(const std::function<char*()>& find) {
    std::vector<std::string> places = {userVersioned, user, "first", "last"};
    for (const std::string install : {"bin", "tools"}) {
      places.insert(places.end(), {install, install + "/config", install + "/defaults"});
    }
    for (const std::string& place : places) dir.write(place + "/x", "");

    std::vector<std::string> order;
    for (std::filesystem::path match; std::filesystem::remove(match = take(find()), _ignored);) {
      order.push_back(match.parent_path().lexically_relative(dir.path()).generic_string());
    }
    return order;
  }

  const std::string user = "appdata/QEL";
  const std::string userVersioned = user + "/v" + std::to_string(gen_major_version());

 private:
  std::error_code _ignored;
};

}  // namespace

TEST_F(ConfigSearch, OfInstallsSkipsATypeWithoutADirectory) {
  const MessageCapture quiet;
  const InstallType types[] = {InstallType{5}, Ide, Tools, None};
  EXPECT_THAT(searchOrder([&] { return gen_find_in_install_dirs(types, "x", kAccessRead); }),
              ElementsAre("bin", "tools"));
}

TEST_F(ConfigSearch, GoesFromTheUserToTheDefaults) {
  EXPECT_THAT(
      searchOrder([] { return gen_find_in_config_dirs(kBoth, false, "x", kAccessRead); }),
      ElementsAre(userVersioned, user, "tools/config", "bin/config", "tools/defaults", "bin/defaults"));
  const auto withExtra = [&](bool skipUser) {
    return searchOrder([&] {
      return gen_find_in_config_dirs_ex(kBoth + 1, at("first").c_str(), skipUser, "x", kAccessRead);
    });
  };
  EXPECT_THAT(withExtra(false), ElementsAre(userVersioned, user, "first", "bin/config", "bin/defaults"));
  EXPECT_THAT(withExtra(true), ElementsAre("first", "bin/defaults"));
}

TEST_F(ConfigSearch, ForAFilePutsTheCallersDirectoriesAroundTheIdes) {
  const std::string first = at("first"), last = at("last");
  const char* firstDirs[] = {"C:\\missing", first.c_str(), nullptr};
  const char* lastDirs[] = {last.c_str(), nullptr};
  const auto order = [&](bool skipUser) {
    return searchOrder(
        [&] { return gen_find_config_file("x", kAccessRead, skipUser, firstDirs, lastDirs, nullptr); });
  };
  EXPECT_THAT(order(false), ElementsAre(userVersioned, user, "first", "bin/config", "bin/defaults", "last"));
  EXPECT_THAT(order(true), ElementsAre("first", "bin/defaults", "last"));
}

TEST_F(ConfigSearch, TellsFilesDirectoriesAndProgramsApart) {
  const std::string folder = dir.makeDir("bin/defaults/folder");
  EXPECT_EQ(take(gen_find_in_config_dirs(kBoth, true, "folder", kAccessExists)), folder);
  EXPECT_EQ(gen_find_in_config_dirs(kBoth, true, folder.c_str(), kAccessExists), nullptr);
  EXPECT_EQ(gen_find_config_file("folder", kAccessExists, true, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(gen_find_config_file(nullptr, kAccessExists, false, nullptr, nullptr, nullptr), nullptr);

  EXPECT_EQ(take(gen_find_in_install_dirs(kBoth, "prog", kAccessExecute)), at("bin/prog"));
  EXPECT_EQ(gen_find_in_install_dirs(kBoth, "prog", kAccessRead), nullptr);
  EXPECT_EQ(take(gen_find_in_config_dirs(kBoth, true, at("bin/prog.exe").c_str(), kAccessRead)),
            at("bin/prog.exe"));
}

TEST_F(ConfigSearch, PrefersAnOverrideAndThenTheCommonFile) {
  const auto choose = [&](bool fallback, bool allowOverride) {
    return take(gen_find_cfg_file(at("bin").c_str(), "tool.exe", fallback, allowOverride));
  };
  EXPECT_EQ(choose(true, true), at("bin/tool.cfg"));
  EXPECT_EQ(choose(false, true), at("bin/qel.cfg"));
  dir.write("bin/qel.cfg", "");
  dir.write("bin/override/tool.cfg", "");
  EXPECT_EQ(choose(true, false), at("bin/qel.cfg"));
  EXPECT_EQ(choose(true, true), at("bin/override/tool.cfg"));
}

TEST(ConfigFile, WithAnAbsoluteNameNeedsNoInstall) {
  const TempDir dir;
  MessageCapture messages;
  const std::string path = dir.write("x", "");
  EXPECT_EQ(take(gen_find_config_file(path.c_str(), kAccessRead, false, nullptr, nullptr, nullptr)), path);
  EXPECT_THAT(messages.texts, testing::IsEmpty());
}
