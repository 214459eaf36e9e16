#include "system/files/viewpath_nodes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/keep_errors.h"
#include "core/scoped.h"
#include "system/files/full_path.h"
#include "system/platform/environment.h"
#include "system/streams/plain_file.h"
#include "text/characters.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/path_prefix.h"

namespace {

constexpr size_t kMaxNodes = 128;
constexpr uint32_t kIgnoreAlternateRoot = 1;

struct Viewpath {
  bool loaded = false;
  bool active = false;
  bool slow = true;
  bool hasPairs = false;
  bool verbose = false;
  uint32_t extraSwitches = 0;
  std::vector<std::string> nodes;
  std::string alternateRoot;  // the top node as the user wrote it, where that differs
  std::string cwd;
  std::optional<std::string> nvpath;  // as V_get_nvpath read it last
};

Viewpath& viewpath() { return processWide<Viewpath>(); }

// Takes the next element off the list. The colon of a leading "C:/" separates nothing.
std::string takeElement(std::string_view& list) {
  const bool beginsWithRoot =
      list.size() >= 3 && gen_isalnum_ascii(list[0]) && list[1] == ':' && gen_is_dirsep(list[2]);
  std::string element(list.substr(0, list.find_first_of(":;", beginsWithRoot ? 3 : 0)));
  list.remove_prefix(std::min(element.size() + 1, list.size()));
  return element;
}

void addNode(const std::string& element) {
  Viewpath& state = viewpath();
  char node[kNodeFormBytes];
  if (!V_node_form(element.c_str(), node)) {
    gen_warning("V_get_vpath:  Cannot resolve vpath node '%s', error near '%s'", element.c_str(),
                element.c_str());
    return;
  }
  state.nodes.emplace_back(node);
  viewpathDebug("Adding viewpath node %d: %s", static_cast<int>(state.nodes.size()), node);

  if (state.nodes.size() > 1 || !gen_path_is_absolute(element.c_str()) || element == node) return;
  if (state.extraSwitches & kIgnoreAlternateRoot) {
    viewpathDebug("Ignoring alternate root: %s", element.c_str());
  } else {
    state.alternateRoot = element;
    viewpathDebug("Using alternate root: %s", element.c_str());
  }
}

int modeAllowedByEnvironment(int mode) {
  if (mode != kViewpathOff && gen_getenv_opt("QEL_VP_OFF")) {
    viewpathDebug("Disabling viewpathing mode \n\tbecause environment variable (%s) is set.", "QEL_VP_OFF");
    return kViewpathOff;
  }
  if (mode == kViewpathFast && gen_getenv_opt("QEL_VP_SLOW")) {
    viewpathDebug("Disabling FAST viewpathing mode \n\tbecause environment variable (%s) is set.",
                  "QEL_VP_SLOW");
    return kViewpathSlow;
  }
  return mode;
}

void activate() {
  const KeepErrors keep;
  V_get_vpath();
  if (viewpath().nodes.empty()) return;
  const GenPtr<char> cwd(gen_fullpath("."));
  viewpath().cwd = cwd.get();
  viewpath().active = true;
}

// Points to the part of `path` below `node`, which is empty for the node itself; null for a path outside.
const char* partBelow(std::string_view node, const char* path) {
  node = withoutTrailingSeparators(node);
  if (!std::ranges::equal(node, viewOf(path, node.size()), sameInPath)) return nullptr;
  return afterComponentEnd(path + node.size());
}

// The path in the form in which it can be compared with the nodes.
GenPtr<char> nodeFormOf(const char* path) {
  return V_is_active() ? expandTopNode(path) : GenPtr<char>(gen_fullpath(path));
}

}  // namespace

void gen_viewpathing(int mode) {
  Viewpath& state = viewpath();
  if (const char* switches = gen_getenv_opt("QEL_VP_XSW")) {
    state.extraSwitches = static_cast<uint32_t>(std::strtol(switches, nullptr, 10));
  }
  if (gen_getenv_opt("QEL_VP_DEBUG")) state.verbose = true;

  mode = modeAllowedByEnvironment(mode);
  if (mode == kViewpathSlow || mode == kViewpathFast) {
    state.slow = mode == kViewpathSlow;
    viewpathDebug(state.slow ? "Viewpathing support is ON (SLOW)." : "Viewpathing support is ON (FAST).");
    if (!state.active) activate();
    return;
  }
  if (mode != kViewpathOff) gen_error("Illegal viewpath option passed to gen_viewpathing");
  viewpathDebug("Viewpathing support is OFF.");
  V_shutdown();
}

void V_get_vpath() {
  Viewpath& state = viewpath();
  if (std::exchange(state.loaded, true)) return;

  // A list that the code page cannot hold exactly counts as not set: a look-alike would add other nodes.
  std::string_view list = viewOf(V_get_nvpath());
  std::optional<std::string> pairs;
  if (list.empty()) {
    pairs = nameInVariable("NVSRPATH");
    state.hasPairs = pairs.has_value();
    if (pairs) list = *pairs;
  }
  while (!list.empty() && state.nodes.size() < kMaxNodes) {
    if (const std::string element = takeElement(list); !element.empty()) addNode(element);
  }
}

bool V_is_active() { return viewpath().active; }

const char* V_get_nvpath() {
  std::optional<std::string>& value = viewpath().nvpath;
  value = nameInVariable("NVPATH");
  return value ? value->c_str() : nullptr;
}

void V_shutdown() {
  Viewpath& state = viewpath();
  state.active = false;
  state.nodes.clear();
  state.alternateRoot.clear();
  state.cwd.clear();
}

int gen_getviewpathnodes(int* count, ...) {
  gen_error("[gen_getviewpathnodes]: not implemented");
  if (count) *count = 0;
  return 0;
}

char* V_node_form(const char* path, char* buffer) {
  if (!path || !buffer) return nullptr;
  const GenPtr<char> form(V_is_active() ? gen_strdup(path) : gen_fullpath(path));
  return std::strlen(form.get()) < kNodeFormBytes ? std::strcpy(buffer, form.get()) : nullptr;
}

void V_record_cwd(const char* dir) {
  if (dir) viewpath().cwd = againstRecordedCwd(dir).get();
}

char* V_relative_path(const char* path) {
  const Viewpath& state = viewpath();
  if (!path || state.nodes.empty()) return nullptr;

  const GenPtr<char> absolute = againstRecordedCwd(expandTopNode(path).get());
  const char* rest = partBelow(state.nodes.front(), absolute.get());
  if (!rest && !state.alternateRoot.empty()) rest = partBelow(state.alternateRoot, absolute.get());
  return gen_strdup(rest && !*rest ? "." : rest);
}

char* V_top_path(const char* path) {
  if (!path) return nullptr;
  const std::vector<std::string>& nodes = viewpath().nodes;
  GenPtr<char> form = nodeFormOf(path);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const char* rest = partBelow(nodes[i], form.get());
    if (rest) return i == 0 ? form.release() : gen_path_join(nodes.front().c_str(), rest);
  }
  return nullptr;
}

char* V_next_lower_path(const char* path) {
  if (!path) return nullptr;
  const std::vector<std::string>& nodes = viewpath().nodes;
  const GenPtr<char> form = nodeFormOf(path);
  for (size_t i = 0; i + 1 < nodes.size(); ++i) {
    const char* rest = partBelow(nodes[i], form.get());
    if (!rest) continue;
    GenPtr<char> lower(gen_path_join(nodes[i + 1].c_str(), rest));
    if (V_plain_access(lower.get(), kAccessExists) == 0) return lower.release();
  }
  return nullptr;
}

std::span<const std::string> viewpathNodes() {
  if (!V_is_active()) return {};
  return viewpath().nodes;
}

bool viewpathIsSlow() { return viewpath().slow; }

bool viewpathHasPairs() { return viewpath().hasPairs; }

bool viewpathIsVerbose() { return viewpath().verbose; }

GenPtr<char> expandTopNode(const char* path) {
  const char* rest = V_is_active() && path ? partBelow("^", path) : nullptr;
  return GenPtr<char>(rest ? gen_path_join(viewpath().nodes.front().c_str(), rest) : gen_strdup(path));
}

GenPtr<char> againstRecordedCwd(const char* path) {
  return GenPtr<char>(gen_path_resolve(viewpath().cwd.c_str(), path));
}
