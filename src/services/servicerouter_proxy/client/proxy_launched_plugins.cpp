// Launching the plugins that the router asks for, and seeing them off.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "libcxxutil/process/child_wait.h"
#include "libcxxutil/process/working_dir_guard.h"
#include "servicerouter_proxy/client/servicerouter_proxy.h"
#include "servicerouter_proxy/client/still_alive_report.h"
#include "system/platform/argument_quoting.h"
#include "system/platform/environment.h"
#include "system/platform/system_path.h"
#include "text/inspect.h"
#include "text/path_components.h"

namespace {

// The program, and what it needs to find the router and to say who it is.
constexpr int kLeastPluginArguments = 7;

constexpr int kExitLimitMs = 30000;

// Sets variables until the scope ends. The names and values alternate; an odd list sets nothing. The old
// values are kept in the system's characters, so that a look-alike does not come back in place of one that
// the code page lacks.
class ScopedEnvironment : Pinned {
 public:
  explicit ScopedEnvironment(std::span<char* const> pairs) {
    if (!setsAny(pairs)) return;
    for (size_t i = 0; i < pairs.size(); i += 2) {
      _saved.emplace_back(pairs[i], systemVariable(pairs[i]));
      gen_setenv(pairs[i], pairs[i + 1]);
    }
  }

  // Backwards, for a name may occur twice.
  ~ScopedEnvironment() {
    for (auto saved = _saved.rbegin(); saved != _saved.rend(); ++saved) {
      setSystemVariable(saved->first.chars(), saved->second);
    }
  }

  // Whether the child can be given whole each variable that `pairs` sets (see variableArrivesWhole). A pair
  // whose name no variable can have sets nothing, as gen_setenv sets nothing then.
  static bool arrivesWhole(std::span<char* const> pairs) {
    for (size_t i = 0; setsAny(pairs) && i < pairs.size(); i += 2) {
      const std::string_view name = viewOf(pairs[i]);
      if (isVariableName(name) && !variableArrivesWhole(name, viewOf(pairs[i + 1]))) return false;
    }
    return true;
  }

 private:
  static bool setsAny(std::span<char* const> pairs) { return pairs.size() % 2 == 0; }

  std::vector<std::pair<UTString, std::wstring>> _saved;
};

}  // namespace

// On success it is the new plugin that answers the router.
void ServiceRouter_Proxy::msg_StartPlugin(SRStringArray args, int cookie, const char* working_dir,
                                          SRStringArray envs) {
  const auto refuse = [&](const char* reason) {
    send_StartPluginEvent(cookie, /*success=*/false, reason, /*wait=*/false, nullptr, nullptr);
  };
  if (args.count < kLeastPluginArguments || countArguments(args.data, args.count) < args.count) {
    refuse("Invalid arguments specified when attempting to launch plugin.");
  } else if (!startPlugin(args, working_dir, envs)) {
    refuse("Unable to launch plugin.");
  }
}

bool ServiceRouter_Proxy::startPlugin(SRStringArray args, const char* working_dir, SRStringArray envs) {
  const char* const dir = isNullOrEmpty(working_dir) ? nullptr : working_dir;
  if ((dir && !folderNameIsWhole(dir)) || !ScopedEnvironment::arrivesWhole(envs.elements())) return false;
  const WorkingDirGuard directory(dir, /*makeDirs=*/false);
  if (directory.failed()) return false;
  const ScopedEnvironment environment(envs.elements());

  auto command = std::make_unique<UTCommand>(args.data, args.count);
  command->setAddProgramDirToLibraryPath(true);
  if (!command->execute()) return false;
  command->setKillOnDestroy(false);
  _launched_plugins.push_back(std::move(command));
  return true;
}

void ServiceRouter_Proxy::getLaunchedPluginHandles(std::set<ProcessHandle>* handles) const {
  handles->clear();
  for (const auto& plugin : _launched_plugins) handles->insert(plugin->getPid());
}

bool ServiceRouter_Proxy::forgetLaunchedPlugin(ProcessHandle handle) {
  return std::erase_if(_launched_plugins,
                       [handle](const auto& plugin) { return plugin->getPid() == handle; }) > 0;
}

void ServiceRouter_Proxy::waitForLaunchedProcesses() {
  const auto waitFor = [this](const UTCommand& child, const char* name, ChildKillCallback onKill) {
    ut_wait_for_child(child.getPid(), name, _wait_for_children ? kExitLimitMs : 0,
                      /*warnIfNoExit=*/_wait_for_children, /*killIfNoExit=*/_wait_for_children, onKill);
  };
  for (const auto& plugin : _launched_plugins) {
    const UTString name = UTString("plugin ") + gen_path_basename(plugin->getProgram());
    waitFor(*plugin, name.chars(), nullptr);
  }
  if (_router_process) waitFor(*_router_process, "svc_router", svcRouterStillAliveCallback);
}
