// Names from the environment on POSIX, where a value is taken as its bytes.
#include "system/platform/environment.h"

#include <algorithm>

std::optional<std::string> nameInVariable(const char* name) {
  const char* value = gen_getenv_opt(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<std::string> namesInVariable(const char* name) {
  const std::string_view list = gen_getenv(name, "");
  std::vector<std::string> names;
  for (size_t start = 0; !list.empty() && start <= list.size();) {
    const size_t end = std::min(list.find(';', start), list.size());
    names.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}
