// Changing the environment, which takes a call that only Windows has.
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/platform/environment.h"
#include "text/inspect.h"

bool gen_setenv(const char* name, const char* value) {
  // Only as its first character does '=' belong to a name; anywhere else it would set another variable.
  if (isNullOrEmpty(name) || std::strchr(name + 1, '=')) return false;
  const std::string assignment = std::string(name) + '=' + orEmpty(value);
  return _putenv(assignment.c_str()) == 0;
}
