#include "system/environment.h"

#include <cstdlib>

const char* gen_getenv(const char* name, const char* defaultValue) {
  const char* value = name && *name ? std::getenv(name) : nullptr;
  return value && *value ? value : defaultValue;
}

const char* gen_getenv_opt(const char* name) { return gen_getenv(name, nullptr); }
