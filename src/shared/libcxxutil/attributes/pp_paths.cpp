// The macros in the path of an include or of a test for a file.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "libcxxutil/attributes/preprocessor.h"
#include "startup/install_dirs.h"
#include "system/files/full_path.h"
#include "text/copy.h"

namespace {

constexpr size_t kMaxPathBytes = 4096;

bool contains(const std::string& path, std::string_view text) { return path.find(text) != std::string::npos; }

std::string referenceTo(const std::string& name) { return "${" + name + "}"; }

const char* toolsDirectory() { return gen_getinstalldir(InstallType::Tools); }
const char* toolsDefaultsDirectory() { return gen_getdefaultsdir(InstallType::Tools); }

// The state of one expansion. After a failure its steps do nothing.
class PathExpansion {
 public:
  explicit PathExpansion(simple_preprocessor& preprocessor) : _preprocessor(preprocessor) {}

  bool expand(std::string& path);

 private:
  void expandDirectories(std::string& path);
  void expandDirectory(std::string& path, const char* name, const char* (*fallback)() = nullptr);
  bool expandFirstMacro(std::string& path);
  void replaceAll(std::string& path, std::string_view pattern, std::string_view replacement);
  bool afford(const std::string& path);
  void fail(const char* format, const std::string& subject);

  simple_preprocessor& _preprocessor;
  std::vector<std::string> _macrosInProgress;
  bool _failed = false;
};

bool PathExpansion::expand(std::string& path) {
  if (afford(path) && contains(path, "_DIR")) expandDirectories(path);
  while (afford(path) && expandFirstMacro(path)) continue;
  return afford(path);
}

void PathExpansion::expandDirectories(std::string& path) {
  expandDirectory(path, "__DIR__", gen_getcwd);
  expandDirectory(path, "__OS_DIR__");
  if (contains(path, "_QUARV")) {
    expandDirectory(path, "__QUARV_TARGET_DIR__", gen_gettargetdir);
    // Nothing may be included from the IDE's installation, so these become paths that say why they fail.
    replaceAll(path, "${__QUARV_DEFAULTS_DIR__}",
               "MACRO_QUARV_DEFAULTS_DIR_WAS_USED_THIS_IS_BAD_DO_NOT_USE_THIS");
    for (const char* pattern : {"${__QUARV_DIR__}", "${_QUARV_DIR}", "_QUARV_DIR"}) {
      replaceAll(path, pattern, "QUARV_DIR_WAS_USED_THIS_IS_BAD_DO_NOT_USE_THIS");
    }
  } else if (contains(path, "_TOOLS")) {
    expandDirectory(path, "__TOOLS_DEFAULTS_DIR__", toolsDefaultsDirectory);
    expandDirectory(path, "__TOOLS_DIR__", toolsDirectory);
  }
  expandDirectory(path, "__TARGET_DIR__");
}

void PathExpansion::expandDirectory(std::string& path, const char* name, const char* (*fallback)()) {
  const std::string reference = referenceTo(name);
  if (!contains(path, reference)) return;
  const char* value = _preprocessor.lookup_macro(name, /*report=*/false);
  if (!value && fallback) value = fallback();
  if (value) replaceAll(path, reference, value);
}

// False when no reference names a macro.
bool PathExpansion::expandFirstMacro(std::string& path) {
  for (size_t open = path.find("${"); open != std::string::npos; open = path.find("${", open + 2)) {
    const size_t close = path.find('}', open);
    if (close == std::string::npos) break;
    const std::string name = path.substr(open + 2, close - open - 2);
    const char* macro = _preprocessor.lookup_macro(name.c_str(), /*report=*/false);
    if (!macro) continue;

    if (std::ranges::find(_macrosInProgress, name) != _macrosInProgress.end()) {
      fail("macro recursion detected for: \"%s\"", name);
    } else if (_macrosInProgress.size() == kMaxAttrNesting) {
      fail("macros nested too deeply at: \"%s\"", name);
    }
    std::string value = macro;
    _macrosInProgress.push_back(name);
    expand(value);
    _macrosInProgress.pop_back();
    replaceAll(path, referenceTo(name), value);
    return true;
  }
  return false;
}

void PathExpansion::replaceAll(std::string& path, std::string_view pattern, std::string_view replacement) {
  size_t found = path.find(pattern);
  while (found != std::string::npos && afford(path)) {
    path.replace(found, pattern.size(), replacement);
    found = path.find(pattern, found + replacement.size());
  }
}

// Pays for one pass over the path.
bool PathExpansion::afford(const std::string& path) {
  if (path.size() > kMaxPathBytes) fail("path too long: \"%.60s...\"", path);
  if (!_preprocessor.budget().spend(path.size())) _failed = true;
  return !_failed;
}

void PathExpansion::fail(const char* format, const std::string& subject) {
  if (!_failed) simple_preprocessor::error(format, subject.c_str());
  _failed = true;
}

}  // namespace

char* simple_preprocessor::expand_path_macros(const char* path) {
  std::string expanded = path;
  return PathExpansion(*this).expand(expanded) ? newText(expanded) : nullptr;
}
