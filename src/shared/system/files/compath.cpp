#include "system/files/compath.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/exit.h"
#include "core/messages.h"
#include "text/inspect.h"
#include "text/tokens.h"

namespace {

constexpr size_t kMaxComponents = 128;

using Components = std::vector<std::string_view>;

Components split(std::string_view path) {
  Components components;
  while (!path.empty()) {
    const std::string_view component = takeField(path, "/");
    if (!component.empty()) components.push_back(component);
  }
  return components;
}

// The components point into `path` and are no more than it held, so the result fits.
char* rewrite(char* path, const Components& components) {
  std::string text = *path == '/' ? "/" : "";
  for (const std::string_view component : components) {
    if (!text.empty() && text.back() != '/') text += '/';
    text += component;
  }
  return std::strcpy(path, text.empty() ? "." : text.c_str());
}

}  // namespace

char* V_compath(char* path) {
  if (isNullOrEmpty(path)) return path;
  const Components components = split(path);
  if (components.size() > kMaxComponents) {
    gen_error("[V_compath]: too many directory components for \"%s\"", path);
    return path;
  }

  Components kept;
  for (const std::string_view component : components) {
    if (component == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (component != ".") {
      kept.push_back(component);
    }
  }
  return rewrite(path, kept);
}

char* V2_compath(char* path) {
  if (!path) return path;
  if (*path != '/') {
    gen_perror_exit(kFailureExitCode, "INTERNAL ERROR: libvp: chdir: compath2: (1) [%s] not absolute path",
                    path);
  }
  const Components components = split(path);
  if (components.size() > kMaxComponents) {
    gen_error("[V2_compath]: too many directory components for \"%s\"", path);
    return path;
  }

  Components kept;
  bool dropped = false;
  bool stopped = false;
  for (const std::string_view component : components) {
    if (stopped || (component != "." && component != "..")) {
      kept.push_back(component);
      stopped = dropped;
      continue;
    }
    if (component == ".." && !kept.empty()) kept.pop_back();
    dropped = true;
  }
  return rewrite(path, kept);
}
