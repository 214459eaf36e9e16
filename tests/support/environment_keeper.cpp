#include "support/environment_keeper.h"

#include <cstdlib>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// Names may begin with '=', as those of the drives' current folders do.
std::map<std::string, std::string> environment() {
#ifdef _WIN32
  char** entries = _environ;
#else
  char** entries = environ;
#endif
  std::map<std::string, std::string> variables;
  for (; entries && *entries; ++entries) {
    const std::string entry = *entries;
    const size_t equals = entry.find('=', 1);
    if (equals != std::string::npos) variables[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  return variables;
}

// A null value removes the variable.
void set(const std::string& name, const std::string* value) {
#ifdef _WIN32
  _putenv((name + '=' + (value ? *value : "")).c_str());
#else
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
#endif
}

}  // namespace

void EnvironmentKeeper::OnTestStart(const testing::TestInfo&) { _before = environment(); }

void EnvironmentKeeper::OnTestEnd(const testing::TestInfo&) {
  const std::map<std::string, std::string> after = environment();
  for (const auto& [name, value] : after) {
    if (!_before.contains(name)) set(name, nullptr);
  }
  for (const auto& [name, value] : _before) {
    const auto now = after.find(name);
    if (now == after.end() || now->second != value) set(name, &value);
  }
}
