// Reading names from the environment in the system's characters.
#include <algorithm>

#include "system/platform/environment.h"
#include "system/platform/system_path.h"

std::optional<std::string> nameInVariable(const char* name) {
  const std::wstring value = systemVariable(name);
  if (value.empty()) return std::nullopt;
  return exactName(value);
}

std::vector<std::string> namesInVariable(const char* name) {
  const std::wstring list = systemVariable(name);
  std::vector<std::string> names;
  for (size_t start = 0; !list.empty() && start <= list.size();) {
    const size_t end = std::min(list.find(';', start), list.size());
    if (std::optional<std::string> exact = exactName(std::wstring_view(list).substr(start, end - start))) {
      names.push_back(std::move(*exact));
    }
    start = end + 1;
  }
  return names;
}
