// Plugins that the router asks for, launched under the ANSI code page 932, in which a lead byte needs a
// second byte with which it makes a character.
#include <windows.h>

#include <string>

#include "router_fixture.h"
#include "support/child_process.h"

namespace {

constexpr UINT kJapaneseCodePage = 932;

// A character of two bytes, the second 0x5C.
const std::string kTable = "\x95\x5C";

class PluginsUnderCodePage932 : public RouterTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), kJapaneseCodePage) << "The test program must start with WINE_LOCALE=ja_JP.UTF-8";
    join();
  }

  // The request to launch a plugin that reports into the file "report".
  std::string startPlugin(const std::string& more) const {
    return "StartPlugin args=['" + builtFile("plugin_program.exe") + "' 'report' '" + dir.path("report") +
           "' 'a' 'b' 'c' 'd'] cookie=3 " + more;
  }

  // What the plugin reported once it has ended; empty when none started.
  std::string awaitReport() {
    shutdownGlobalProxy(/*waitForChildren=*/true);
    return dir.exists("report") ? dir.read("report") : "";
  }

  // A folder named with U+30FB.
  std::string standIn() const {
    const std::string folder = dir.path() + "\\ab\x81\x45";
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    return folder;
  }

  const Words refused = {"StartPluginEvent cookie=3 success=false error_message='Unable to launch plugin.'"};
};

TEST_F(PluginsUnderCodePage932, ArriveWithWholeCharactersInTheirFolderAndVariables) {
  EXPECT_THAT(tell(startPlugin("working_dir='" + standIn() + "' envs=['PLUGIN_VALUE' '" + kTable + "\\']")),
              IsEmpty());
  EXPECT_EQ(awaitReport(), standIn() + " " + kTable + "\\ a b c d");
}

// The system would turn the lead byte and the byte after it into another character.
TEST_F(PluginsUnderCodePage932, AVariableWithABrokenCharacterLaunchesNothing) {
  EXPECT_THAT(tell(startPlugin("envs=['OTHER' 'x' 'PLUGIN_VALUE' 'a\x81']")), refused);
  EXPECT_THAT(
      takeMessages(),
      ElementsAre("The value of the variable PLUGIN_VALUE holds a broken two-byte character, which no "
                  "program can receive"));
  EXPECT_EQ(gen_getenv_opt("OTHER"), nullptr);
  EXPECT_EQ(awaitReport(), "");
}

// A pair that is no character would have the plugin start in the folder named with the system's stand-in
// for it, U+30FB.
TEST_F(PluginsUnderCodePage932, AFolderWithABrokenNameLaunchesNothing) {
  standIn();
  const std::string broken = dir.path() + "\\ab\x85\x40";
  const std::string before = gen_getcwd();
  EXPECT_THAT(tell(startPlugin("working_dir='" + broken + "'")), refused);
  EXPECT_THAT(takeMessages(),
              ElementsAre("The name of the folder " + broken +
                          " holds a broken two-byte character, which would name another folder"));
  EXPECT_EQ(gen_getcwd(), before);
  EXPECT_EQ(awaitReport(), "");
}

}  // namespace
