#include "system/platform/environment.h"

#include <cstdlib>

#include "text/inspect.h"

const char* gen_getenv(const char* name, const char* defaultValue) {
  const char* value = isNullOrEmpty(name) ? nullptr : std::getenv(name);
  return isNullOrEmpty(value) ? defaultValue : value;
}

const char* gen_getenv_opt(const char* name) { return gen_getenv(name, nullptr); }

bool isVariableName(std::string_view name) {
  return !name.empty() && name.find('=', 1) == std::string_view::npos;
}
