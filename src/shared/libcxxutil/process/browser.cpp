#include "libcxxutil/process/browser.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "core/os.h"
#include "libcxxutil/process/ut_command.h"
#include "system/platform/system_function.h"
#include "system/platform/system_path.h"
#include "text/copy.h"
#include "text/inspect.h"

namespace {

// The default value of a key under HKEY_CLASSES_ROOT; the null string unless that is a text, and after an
// error when the code page lacks one of its characters, which a look-alike would change the command with.
UTString classValue(const UTString& key) {
  wchar_t value[4097];
  DWORD size = sizeof value;
  const LSTATUS status = RegGetValueW(HKEY_CLASSES_ROOT, os_ansi_to_wide(key.view()).c_str(), nullptr,
                                      RRF_RT_REG_SZ, nullptr, value, &size);
  if (status != ERROR_SUCCESS) return nullptr;
  const std::optional<std::string> text = exactName(value);
  return text ? text->c_str() : nullptr;
}

// False when `text` has no place for the target.
bool fillIn(UTString* text, const char* target) {
  const int place = text->findText("%1");
  text->replace(place, 2, target);
  return place >= 0;
}

}  // namespace

char* ut_default_browser(char** error) {
  const UTString htmlClass = classValue(".html");
  const UTString command = htmlClass.empty() ? UTString() : classValue(htmlClass + "\\shell\\open\\command");
  if (!command.empty()) return gen_strdup(command.chars());
  if (error) *error = gen_strdup("Error: Could not read Windows registry to find the default HTML browser.");
  return nullptr;
}

char* ut_browser_command_line(const char* target, char** error) {
  UTString line = GenPtr<char>(ut_default_browser(error)).get();
  if (line.isNull()) return nullptr;
  if (!fillIn(&line, target) && !isNullOrEmpty(target)) line = line + " " + target;
  return gen_strdup(line.chars());
}

// The target goes in after the command has been split, so that its blanks and quotes mean nothing.
bool ut_launch_browser(const char* target, char** error) {
  const GenPtr<char> browser(ut_default_browser(error));
  if (!browser) return false;
  const ArgvPtr words(
      ut_split_command_line(browser.get(), nullptr, /*dashFirst=*/false, /*decodeEscapes=*/false));

  UTCommand command;
  bool placed = false;
  for (char** word = words.get(); *word; ++word) {
    UTString argument = *word;
    placed = placed || fillIn(&argument, target);
    if (!argument.empty()) command.appendArg(argument.chars());
  }
  if (!placed && !isNullOrEmpty(target)) command.appendArg(target);
  command.setKillOnDestroy(false);
  return command.execute();
}

// Both libraries are loaded only here, so that a host which opens nothing is spared them.
bool ut_shell_open(const char* file) {
  constexpr INT_PTR kLastErrorResult = 32;
  static bool comStarted = false;
  if (!std::exchange(comStarted, true)) {
    auto* const initialize = systemFunction<decltype(CoInitializeEx)>("ole32.dll", "CoInitializeEx");
    if (initialize) initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  }
  auto* const execute = systemFunction<decltype(ShellExecuteA)>("shell32.dll", "ShellExecuteA");
  if (!execute || !file) return false;
  return reinterpret_cast<INT_PTR>(execute(nullptr, "open", file, nullptr, nullptr, SW_SHOWNORMAL)) >
         kLastErrorResult;
}
