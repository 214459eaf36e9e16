// Changing the environment, which takes a call that only Windows has.
#include <cstdlib>
#include <string>

#include "core/os.h"
#include "system/platform/environment.h"
#include "system/platform/system_path.h"
#include "text/inspect.h"

bool gen_setenv(const char* name, const char* value) {
  if (!isVariableName(viewOf(name))) return false;
  const std::string assignment = std::string(name) + '=' + orEmpty(value);
  return _putenv(assignment.c_str()) == 0;
}

bool setSystemVariable(const char* name, std::wstring_view value) {
  if (!isVariableName(viewOf(name))) return false;
  const std::wstring assignment = os_ansi_to_wide(name) + L'=' + std::wstring(value);
  return _wputenv(assignment.c_str()) == 0;
}

bool prependToVariable(const char* name, const char* element) {
  const std::wstring old = systemVariable(name);
  return setSystemVariable(name, os_ansi_to_wide(viewOf(element)) + (old.empty() ? L"" : L";" + old));
}
