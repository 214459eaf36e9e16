#include "startup/install_dirs.h"

#include "core/messages.h"
#include "shared/startup/install_fixture.h"
#include "startup/product_version.h"
#include "startup/user_dirs.h"
#include "support/look_alikes.h"
#include "support/message_capture.h"
#include "support/owned_text.h"

using testing::ElementsAre;
using testing::StartsWith;
using enum InstallType;

using InstallDirs = InstallFixture;
using UserDirs = InstallFixture;

TEST_F(InstallDirs, LieBesideTheProgram) {
  dir.write("bin/defaults/.ide_sequence", "");
  gen_set_progname("prog");
  for (const InstallType type : {Tools, SecondTools, Ide}) {
    EXPECT_EQ(gen_getinstalldir(type), at("bin"));
    EXPECT_EQ(gen_getinstallconfigdir(type), at("bin/config"));
    EXPECT_EQ(gen_getdefaultsdir(type), at("bin/defaults"));
  }
  EXPECT_EQ(gen_getinternalconfigdir(), gen_getinstallconfigdir(Ide));
  EXPECT_EQ(gen_gettargetdir(), at("bin/target"));
  EXPECT_EQ(gen_progdir_progname(), at("bin/prog"));
  EXPECT_TRUE(gen_has_ide_sequence());
  EXPECT_FALSE(gen_set_rtos_installdir("C:\\tools"));
}

TEST_F(InstallDirs, LieAmongTheSourcesInADevelopmentTree) {
  dir.makeDir("src/target");
  dir.write("src/configuration/defaults/.ide_sequence", "");
  EXPECT_EQ(gen_getinternalconfigdir(), at("src/configuration/qel_internal"));
  EXPECT_EQ(gen_getinstallconfigdir(Tools), at("src/configuration/qel_internal"));
  EXPECT_EQ(gen_getdefaultsdir(Ide), at("src/configuration/defaults"));
  EXPECT_EQ(gen_gettargetdir(), at("src/target"));
  EXPECT_TRUE(gen_has_ide_sequence());

  dir.makeDir("bin/defaults");
  EXPECT_EQ(gen_gettargetdir(), at("src/target"));
  gen_reset_config_dirs();
  EXPECT_EQ(gen_gettargetdir(), at("bin/target"));
  EXPECT_EQ(gen_getdefaultsdir(Ide), at("bin/defaults"));
  EXPECT_EQ(gen_getinstallconfigdir(Ide), at("bin/config"));
  EXPECT_EQ(gen_getinstallconfigdir(Tools), at("src/configuration/qel_internal"));
}

TEST_F(InstallDirs, FollowARedirect) {
  gen_setenv("HOME", at("home").c_str());
  dir.write("bin/.redirect_host32", "~/tools\r\nignored\n");
  dir.write("home/tools/defaults/.ide_sequence", "");
  EXPECT_EQ(gen_getinstalldir(Tools), at("home/tools"));
  EXPECT_EQ(gen_getinstallconfigdir(Ide), at("home/tools/config"));
  EXPECT_EQ(take(gen_progdir_file("x")), at("bin/x"));
  EXPECT_FALSE(gen_has_ide_sequence());
}

TEST_F(InstallDirs, OfTheToolsAreSetOnceInAnRtosInstall) {
  dir.write("bin/.rtos_is_tessaryn", "yes\n");
  EXPECT_EQ(gen_getdefaultsdir(Tools), at("bin/defaults"));
  EXPECT_FALSE(gen_set_rtos_installdir(nullptr));

  EXPECT_TRUE(gen_set_rtos_installdir(at("tools").c_str()));
  EXPECT_TRUE(gen_set_rtos_installdir(at("TOOLS/").c_str()));
  EXPECT_FALSE(gen_set_rtos_installdir(at("other").c_str()));
  EXPECT_EQ(gen_getdefaultsdir(Tools), at("tools/defaults"));
  EXPECT_EQ(gen_getinstalldir(SecondTools), at("bin"));
  EXPECT_EQ(gen_getinstalldir(Ide), at("bin"));
}

TEST_F(InstallDirs, OfAnUnknownTypeWarnOnce) {
  MessageCapture messages;
  for (const InstallType type : {InstallType{5}, None}) {
    EXPECT_EQ(gen_getinstalldir(type), nullptr);
    EXPECT_EQ(gen_getinstallconfigdir(type), nullptr);
    EXPECT_EQ(gen_getdefaultsdir(type), nullptr);
  }
  EXPECT_THAT(messages.texts, ElementsAre("gen_getinstalldir(): Unsupported install type",
                                          "gen_getinstallconfigdir(): Unsupported install type",
                                          "gen_getsitedefaultconfigdir(): Unsupported install type"));
}

TEST_F(InstallDirs, OfAnUnknownProgramNeverFallBackOnTheCurrentDirectory) {
  MessageCapture messages;
  gen_set_program_path(nullptr);
  EXPECT_EQ(gen_getinstallconfigdir(Tools), nullptr);
  EXPECT_EQ(gen_getinternalconfigdir(), nullptr);
  EXPECT_EQ(gen_gettargetdir(), nullptr);
  EXPECT_EQ(gen_tools_path("tool", nullptr, true), nullptr);
  EXPECT_FALSE(gen_is_rtos_install());
  EXPECT_FALSE(gen_has_ide_sequence());
  EXPECT_THAT(messages.texts, ElementsAre(StartsWith("gen_getprogdir(): "),
                                          StartsWith("gen_getinstalldir(): for (null) returns NULL\n")));
}

TEST_F(InstallDirs, ToolsAreRedirectedOnlyWhereAFileSaysSo) {
  gen_setenv("QEL_REDIRECT_TOOLS_PATH", "from_variable");
  EXPECT_EQ(gen_read_redirect_tools(at("bin").c_str(), false), nullptr);
  dir.write("bin/.redirect_tools", "../from_file\n");
  EXPECT_EQ(take(gen_read_redirect_tools(at("bin").c_str(), false)), at("bin/from_variable"));
  EXPECT_EQ(take(gen_read_redirect_tools(at("bin").c_str(), true)), at("from_file"));
}

TEST_F(InstallDirs, AToolsVariableThatTheCodePageCannotHoldCountsAsNotSet) {
  dir.write("bin/.redirect_tools", "../from_file\n");
  _wputenv((std::wstring(L"QEL_REDIRECT_TOOLS_PATH=x") + kFullwidthBackslash + L"y").c_str());
  MessageCapture messages;
  EXPECT_EQ(take(gen_read_redirect_tools(at("bin").c_str(), false)), at("from_file"));
  EXPECT_THAT(messages.texts, ElementsAre(refusalOf("x?y", 1252)));
}

TEST_F(InstallDirs, AToolForThe64BitHostIsPreferredWhenItExists) {
  dir.write("bin/host64/linker.exe", "");
  EXPECT_EQ(take(gen_tools_path("linker", nullptr, true)), at("bin/host64/linker"));
  EXPECT_EQ(take(gen_tools_path("linker", nullptr, false)), at("bin/linker"));
  EXPECT_EQ(take(gen_tools_path("linker", at("other").c_str(), true)), at("other/linker"));
}

TEST_F(UserDirs, LieInTheApplicationDataAndAreMadeOnRequest) {
  const std::string versioned = "appdata/QEL/v" + std::to_string(gen_major_version());
  EXPECT_EQ(gen_getuserversionconfigdir(false, nullptr), at(versioned));
  EXPECT_FALSE(dir.exists("appdata/QEL"));

  char unchanged = 0;
  char* error = &unchanged;
  gen_getuserversionconfigdir(true, &error);
  EXPECT_EQ(error, nullptr);
  EXPECT_TRUE(dir.exists(versioned));
}

TEST_F(UserDirs, TheVariableOverridesOnlyWhatWasSetBeforeIt) {
  gen_set_user_config_dir(at("early").c_str());
  EXPECT_THAT(gen_getuserversionconfigdir(false, nullptr), StartsWith(at("early")));
  gen_setenv("QEL_VAL_CFG_DIR", at("variable").c_str());
  EXPECT_THAT(gen_getuserversionconfigdir(false, nullptr), StartsWith(at("variable")));
  gen_set_user_config_dir(at("late").c_str());
  EXPECT_EQ(gen_getuserconfigdir(false, nullptr), at("late"));
  gen_reset_config_dirs();
  EXPECT_EQ(gen_getuserconfigdir(false, nullptr), at("variable"));
}

TEST_F(UserDirs, AVariableThatTheCodePageCannotHoldCountsAsNotSet) {
  _wputenv((L"QEL_VAL_CFG_DIR=" + dir.widePath(kLikeXThenY).wstring()).c_str());
  MessageCapture messages;
  EXPECT_EQ(gen_getuserconfigdir(false, nullptr), at("appdata/QEL"));
  EXPECT_THAT(messages.texts, ElementsAre(refusalOf(at("x?y"), 1252)));
}

TEST_F(UserDirs, ThatCannotBeMadeAreStillNamed) {
  const std::string blocked = dir.write("file", "");
  gen_set_user_config_dir(blocked.c_str());
  char* error = nullptr;
  EXPECT_EQ(gen_getuserconfigdir(true, &error), blocked);
  EXPECT_EQ(take(error), "Couldn't create user config directory: " + blocked);
  const std::string versioned = gen_getuserversionconfigdir(true, &error);
  EXPECT_EQ(take(error), "Couldn't create user config directory: " + versioned);
}
