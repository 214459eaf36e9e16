/*
 * Starts real child processes through the launchers and compares what they print or report with
 * what was asked. The plain tests cover captured output, a written command script and a guard that
 * changes the current folder for a scope. The Launch tests share a fixture whose child writes its
 * arguments to a report file, which report() awaits, reads and removes. Browser tests first fill a
 * private class registry, so that the launchers find the command set there and not the one
 * installed on the machine.
 */
#include "libcxxutil/process/launchers.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>

#include "libcxxutil/process/browser.h"
#include "libcxxutil/process/command_line.h"
#include "libcxxutil/process/spawn.h"
#include "libcxxutil/process/spawn_piped.h"
#include "libcxxutil/process/ut_command.h"
#include "libcxxutil/process/working_dir_guard.h"
#include "shared/libcxxutil/process/child.h"
#include "support/look_alikes.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "system/files/full_path.h"
#include "system/files/program_location.h"
#include "system/files/text_file.h"
#include "system/files/viewpath_nodes.h"
#include "system/platform/environment.h"

using testing::Each;

namespace {

TEST(RunCommand, CollectsWhatIsAskedFor) {
  const std::string line = childLine("out 'the output' err 'errors, ' exit 4");
  char* output = nullptr;
  int length = 0;
  int status = 0;
  // The null arguments stand for results that this caller does not want. The child's exit code of
  // 4 does not make the call fail: it returns true and hands the 4 back through status.
  EXPECT_TRUE(ut_run_command(line.c_str(), &output, nullptr, &length, nullptr, &status));
  EXPECT_EQ(take(output), "the output");
  EXPECT_EQ(length, 10);
  EXPECT_EQ(status, 4);

  // The old text must be gone after the capture, which replaces the content and does not append to
  // it.
  UTString text("old");
  bool hadErrors = false;
  EXPECT_TRUE(ut_run_capture(&text, line.c_str(), true, true, &hadErrors, nullptr));
  // The child's line names the output first, yet the error text stands in front.
  EXPECT_EQ(text.view(), "errors, the output");
  EXPECT_TRUE(hadErrors);
  EXPECT_FALSE(ut_run_capture(&text, "no_such_program", true, true, &hadErrors, &status));
  // The flag was still true from the run before, so a program that cannot start must clear it.
  EXPECT_FALSE(hadErrors);
}

TEST(RunCommand, RunsAWrittenScript) {
  const TempDir dir;
  // The blank in the folder's name checks that the line returned for the script still works when
  // its path needs quotes.
  gen_setenv("TMP", dir.makeDir("my temp").c_str());
  char* line = nullptr;
  // In a script the interpreter turns "%%" into one percent sign, so "100%%s" prints as "100%s".
  const std::string name = take(ut_write_cmd_script("@echo 100%%s\n", &line));
  EXPECT_TRUE(name.ends_with(".cmd")) << name;
  UTString output;
  EXPECT_TRUE(ut_run_capture(&output, take(line).c_str(), true, true, nullptr, nullptr));
  EXPECT_EQ(output.view(), "100%s\n");
}

TEST(WorkingDirGuard, ChangesTheFolderForItsScope) {
  const TempDir dir;
  const std::filesystem::path start = std::filesystem::current_path();
  {
    // The folder does not exist yet: with false the guard fails, and with true the same guard
    // makes the folder and enters it.
    WorkingDirGuard guard(dir.path("a/b").c_str(), false);
    EXPECT_TRUE(guard.failed());
    guard.changeTo(dir.path("a/b").c_str(), true);
    EXPECT_FALSE(guard.failed());
    EXPECT_EQ(std::filesystem::current_path(), dir.path("a/b"));
  }
  // The failed first attempt must not spoil what the guard remembers: it goes back to the folder
  // from before both changes.
  EXPECT_EQ(std::filesystem::current_path(), start);
}

// Relative names through the viewpath are taken from the folder where the scope ended.
TEST(WorkingDirGuard, LeavesTheViewpathInTheFolderWhereItsScopeEnds) {
  const TempDir dir;
  dir.write("below/a/b/deep", "deep\n");
  const std::filesystem::path start = std::filesystem::current_path();
  std::filesystem::current_path(dir.makeDir("top"));
  gen_reset_cwd();
  gen_setenv("NVPATH", (dir.path("top") + ";" + dir.path("below")).c_str());
  gen_viewpathing(kViewpathSlow);
  {
    // The test makes a/b under "below" and not under "top". The guard still succeeds without being
    // told to create it, and the current folder counts as top/a/b, from which "deep" is found in
    // the second node.
    const WorkingDirGuard guard("a/b", false);
    EXPECT_FALSE(guard.failed());
    EXPECT_EQ(gen_getcwd(), dir.path("top/a/b"));
    EXPECT_EQ(take(gen_read_first_line("deep")), "deep");
  }
  EXPECT_EQ(gen_getcwd(), dir.path("top"));
  EXPECT_EQ(take(gen_read_first_line("a/b/deep")), "deep");
  gen_viewpathing(kViewpathOff);
  std::filesystem::current_path(start);
}

// Has every child report its arguments, and gives this process a class registry of its own.
class Launch : public testing::Test {
 protected:
  // The key is volatile and carries the process id, so test programs running at the same time do
  // not share it. HKEY_CLASSES_ROOT is not redirected here but by the first setClassValue.
  Launch() {
    gen_setenv("CHILD_REPORT", _dir.path("report").c_str());
    RegCreateKeyExA(HKEY_CURRENT_USER, _keyName.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &_classes, nullptr);
  }
  ~Launch() override {
    gen_setenv("CHILD_REPORT", nullptr);
    // A null key gives HKEY_CLASSES_ROOT its normal meaning back before the private tree behind it
    // is deleted.
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    RegCloseKey(_classes);
    RegDeleteTreeA(HKEY_CURRENT_USER, _keyName.c_str());
  }

  // Creates the key if needed, sets its default value, and from then on has this process read
  // HKEY_CLASSES_ROOT from the private tree.
  void setClassValue(const char* key, const std::string& value) {
    HKEY handle = nullptr;
    RegCreateKeyExA(_classes, key, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &handle,
                    nullptr);
    RegSetValueA(handle, nullptr, REG_SZ, value.c_str(), 0);
    RegCloseKey(handle);
    RegOverridePredefKey(HKEY_CLASSES_ROOT, _classes);
  }

  // For a text that the code page may lack.
  void setClassValue(const char* key, const std::wstring& value) {
    // The narrow overload creates the key and redirects the lookups; the wide call then replaces
    // the empty value. Its size is in bytes and includes the final null, so 3 characters give 8.
    setClassValue(key, std::string());
    RegSetKeyValueW(_classes, std::wstring(key, key + std::strlen(key)).c_str(), nullptr, REG_SZ,
                    value.c_str(), (value.size() + 1) * sizeof(wchar_t));
  }

  // A lookup takes two steps: the extension names the class "pages", and that class holds the
  // command to open it.
  void setBrowser(const std::string& command) {
    setClassValue(".html", "pages");
    setClassValue("pages\\shell\\open\\command", command);
  }

  std::string report() {
    if (!eventually([&] { return _dir.exists("report"); })) return "<no report>";
    // A copy of the child cannot be removed while it runs.
    exitCodeOf(toProcessHandle(OpenProcess(PROCESS_ALL_ACCESS, FALSE, ut_last_spawned().processId)));
    const std::string text = _dir.read("report");
    // Without this, a second report() in the same test would find the old file at once and return
    // it for the new child.
    std::filesystem::remove(_dir.path("report"));
    return text;
  }

  const TempDir _dir;

 private:
  const std::string _keyName = "Software\\sam3flash_test_" + std::to_string(GetCurrentProcessId());
  HKEY _classes = nullptr;
};

// The path holds an apostrophe and a blank, and must still start the program. The options are
// split, with single quotes grouping "b c", and the process id comes last.
TEST_F(Launch, TheDebuggersPathIsOneArgument) {
  const std::string debugger = copyChild(_dir, "Tom's tools", "my debugger.exe");
  ASSERT_TRUE(ut_launch_debugger(1234567, debugger.c_str(), "-a 'b c'"));
  EXPECT_EQ(report(), "[-a][b c][1234567]");
  EXPECT_FALSE(ut_launch_debugger(1234567, _dir.path("missing").c_str(), nullptr));
}

TEST_F(Launch, TheInstalledDebuggerIsStartedOnThisProcess) {
  copyChild(_dir, "win64-ide", "quarv.exe");
  // The program folder is "ide", while the debugger lies in "win64-ide" beside it, so the search
  // has to leave the program folder.
  gen_set_progdir(_dir.makeDir("ide").c_str());
  ASSERT_TRUE(ut_launch_debugger_on_self(nullptr, nullptr));
  EXPECT_EQ(report(), "[-sr_private][-nosplash][-P][" + std::to_string(GetCurrentProcessId()) + "]");
}

// The target takes the place of %1, or goes behind a command that has none. An empty target adds
// nothing, not even a blank.
TEST_F(Launch, TheBrowsersCommandTakesTheTarget) {
  setBrowser(R"(browser "%1" -x)");
  EXPECT_EQ(take(ut_browser_command_line("page.html", nullptr)), R"(browser "page.html" -x)");
  setBrowser("browser");
  EXPECT_EQ(take(ut_browser_command_line("page.html", nullptr)), "browser page.html");
  EXPECT_EQ(take(ut_browser_command_line("", nullptr)), "browser");
}

TEST_F(Launch, TheBrowserGetsTheTargetAsOneArgument) {
  for (const char* arguments : {"-new \"%1\"", "-new %1", "-new"}) {
    setBrowser(childLine(arguments));
    // The quote could end a quoted part, the blank could split off "--other", and the target's own
    // "%1" must not be replaced again.
    ASSERT_TRUE(ut_launch_browser("it's\" --other %1", nullptr));
    EXPECT_EQ(report(), "[-new][it's\" --other %1]");
  }
}

TEST_F(Launch, AMissingBrowserIsAnError) {
  // In the first round .html has no class at all; in the second it names a class that has no
  // command.
  for (const char* key : {".other", ".html"}) {
    setClassValue(key, "without_command");
    char* error = nullptr;
    EXPECT_FALSE(ut_launch_browser("page.html", &error));
    EXPECT_EQ(take(error), "Error: Could not read Windows registry to find the default HTML browser.");
  }
}

// A look-alike of U+FF02 would be a quote that ends the command's quoted part.
TEST_F(Launch, ABrowserCommandWithACharacterThatTheCodePageLacksIsAnError) {
  // This links .html to "pages"; the wide overload below then replaces just the command.
  setBrowser("browser");
  setClassValue("pages\\shell\\open\\command", std::wstring(L"browser \uFF02%1\uFF02 -x"));
  const MessageCapture messages;
  char* error = nullptr;
  EXPECT_EQ(ut_browser_command_line("page.html", &error), nullptr);
  EXPECT_EQ(take(error), "Error: Could not read Windows registry to find the default HTML browser.");
  EXPECT_THAT(messages.texts, testing::ElementsAre(refusalText("browser ?%1? -x", GetACP())));
}

TEST_F(Launch, NoRoadStartsAScriptWithALineBreakInAnArgument) {
  const std::string script = _dir.write("run.bat", "@echo ran>\"" + _dir.path("ran") + "\"\r\n");
  const std::string line = '"' + script + "\" -x 'a\nb'";
  const char* const argv[] = {script.c_str(), "-x", "a\nb", nullptr};
  const std::string browser = '"' + script + "\" -x %1";
  ProcessHandle child = kNoProcess;
  const std::function<bool()> roads[] = {
      [&] { return ut_spawnv(script.c_str(), argv, &child, {}, 0); },
      [&] { return ut_spawn_process(argv, 3, &child, {}); },
      [&] { return ut_spawn_split_command(line.c_str(), &child, {}); },
      [&] { return UTCommand(argv, -1).execute(); },
      [&] { return ut_run_command(line.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr); },
      [&] { return ut_launch_debugger(1, script.c_str(), "-x 'a\nb'"); },
      [&] {
        setBrowser(browser);
        return ut_launch_browser("a\nb", nullptr);
      },
  };

  const MessageCapture messages;
  const uint32_t lastStarted = ut_last_spawned().processId;
  const UTString comspec = gen_getenv_opt("COMSPEC");
  // The second pass removes COMSPEC, so the refusal must not depend on how the interpreter is
  // found.
  for (const char* interpreter : {comspec.charsOrNull(), static_cast<const char*>(nullptr)}) {
    gen_setenv("COMSPEC", interpreter);
    for (const auto& road : roads) EXPECT_FALSE(road());
  }
  gen_setenv("COMSPEC", comspec.charsOrNull());
  // An unchanged process id shows that no road started even the interpreter.
  EXPECT_EQ(ut_last_spawned().processId, lastStarted);
  // Seven roads in two passes give 14 messages, one for each attempt. The break is in argument 2
  // throughout, as "-x" is the first.
  EXPECT_EQ(messages.texts.size(), 2 * std::size(roads));
  EXPECT_THAT(messages.texts, Each("Argument 2 of the script " + script +
                                   " holds a line break, which no script can receive"));

  // With a blank in place of the line break the same script runs, so it was the break that caused
  // the refusals.
  const char* const fine[] = {script.c_str(), "-x", "a b", nullptr};
  ASSERT_TRUE(ut_spawnv(script.c_str(), fine, nullptr, {}, 0));
  EXPECT_TRUE(eventually([&] { return _dir.exists("ran"); }));
}

TEST_F(Launch, TheShellOpensAFile) {
  EXPECT_FALSE(ut_shell_open(_dir.path("missing.exe").c_str()));
  ASSERT_TRUE(ut_shell_open(childPath().c_str()));
  // An empty report means that the child ran without arguments; had it not run, the text would be
  // "<no report>".
  EXPECT_EQ(report(), "");
}

}  // namespace
