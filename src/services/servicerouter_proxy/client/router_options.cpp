#include "servicerouter_proxy/client/router_options.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/messages.h"
#include "libcxxutil/process/argument_vector.h"
#include "system/files/full_path.h"
#include "text/characters.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/numbers.h"
#include "text/path.h"
#include "text/string_array.h"

namespace {

enum OptionTraits {
  kFlag = 0,
  kNeverLast = 0x1,
  kValue = 0x2 | kNeverLast,
  kNamesRouter = 0x4,  // the one that has launched this process
  kChoosesLog = 0x8,   // only the first of these counts
  kWantsPrivateRouter = 0x10,
};

int numberOf(const char* text) { return static_cast<int>(gen_strtoul_int(text, nullptr, /*base=*/0)); }

void store(GenPtr<char>& setting, const char* text) { setting.reset(gen_strdup(text)); }

void storeAbsolute(GenPtr<char>& setting, const char* name) {
  setting.reset(gen_path_is_absolute(name) ? gen_fullpath(name) : gen_path_resolve(gen_getcwd(), name));
}

// Every white-space character ends an entry, so entries may be empty.
void storeSplit(SRStringArray& list, std::string_view text) {
  list.free();
  for (auto start = text.begin();; ++start) {
    const auto end = std::find_if(start, text.end(), gen_isspace);
    gen_strarray_addn(&list.data, &list.count, std::to_address(start), end - start);
    if (end == text.end()) return;
    start = end;
  }
}

}  // namespace

struct RouterOptions::Option {
  const char* name;
  int traits;
  void (*apply)(RouterOptions& options, const char* value);

  bool has(int trait) const { return (traits & trait) == trait; }
  int width() const { return has(kValue) ? 2 : 1; }
};

const RouterOptions::Option* RouterOptions::optionAt(int argc, const char* const* argv, int index) {
  constexpr auto setPort = [](RouterOptions& o, const char* port) { o._router_port = numberOf(port); };
  constexpr auto setRouterLog = [](RouterOptions& o, const char* file) {
    storeAbsolute(o._router_log, file);
  };
  constexpr auto setStartCookie = [](RouterOptions& o, const char* cookie) {
    o._client_start_cookie = numberOf(cookie);
    o._has_client_start_cookie = true;
  };
  constexpr auto stopDebugging = [](RouterOptions& o, const char* plugin) {
    store(o._debug_plugin, plugin);
    o._stop_debug = true;
  };
  static constexpr Option kOptions[] = {
      {"-connect_servicerouter", kValue | kNamesRouter, setPort},
      {"-sr_connect_servicerouter_host", kValue | kNamesRouter,
       [](RouterOptions& o, const char* v) { store(o._router_host, v); }},
      {"-sr_connect_servicerouter_port", kValue | kNamesRouter, setPort},
      {"-sr_log", kValue | kChoosesLog, [](RouterOptions& o, const char* v) { o.openLog(v); }},
      {"-sr_log_router", kValue | kChoosesLog | kWantsPrivateRouter, setRouterLog},
      {"-sr_log_all", kValue | kChoosesLog | kWantsPrivateRouter, setRouterLog},
      {"-sr_log_full_message", kNeverLast, [](RouterOptions& o, const char*) { o._log_full_message = true; }},
      {"-sr_log_router_internal", kValue | kWantsPrivateRouter,
       [](RouterOptions& o, const char* v) { storeAbsolute(o._router_internal_log, v); }},
      {"-sr_zone", kValue, [](RouterOptions& o, const char* v) { store(o._zone, v); }},
      {"-sr_client_start_cookie", kValue, setStartCookie},
      {"-sr_shared", kFlag, [](RouterOptions& o, const char*) { o._private = false; }},
      {"-sr_private", kFlag, [](RouterOptions& o, const char*) { o._private = true; }},
      {"-sr_reuse", kFlag, [](RouterOptions& o, const char*) { o._new_router = false; }},
      {"-sr_new", kFlag, [](RouterOptions& o, const char*) { o._new_router = true; }},
      {"-sr_debug", kValue | kWantsPrivateRouter,
       [](RouterOptions& o, const char* v) { store(o._debug_plugin, v); }},
      {"-sr_stop_debug", kValue, stopDebugging},
      {"-sr_debugger", kValue, [](RouterOptions& o, const char* v) { store(o._debugger, v); }},
      {"-sr_debugger_opts", kValue, [](RouterOptions& o, const char* v) { store(o._debugger_opts, v); }},
      {"-sr_debug_startup", kFlag, [](RouterOptions& o, const char*) { o._debug_startup = true; }},
      {"-sr_debug_debugger", kValue, [](RouterOptions& o, const char* v) { store(o._startup_debugger, v); }},
      {"-sr_debug_debugger_opts", kValue,
       [](RouterOptions& o, const char* v) { store(o._startup_debugger_opts, v); }},
      {"-sr_dir", kValue, [](RouterOptions& o, const char* v) { o._discovery_dir.reset(gen_fullpath(v)); }},
      {"-sr_debug_format", kValue, [](RouterOptions& o, const char* v) { storeSplit(o._debug_format, v); }},
  };

  if (!argv || index < 0 || index >= argc) return nullptr;
  for (const Option& option : kOptions) {
    if (gen_streq(option.name, argv[index])) {
      return option.has(kNeverLast) && index == argc - 1 ? nullptr : &option;
    }
  }
  return nullptr;
}

bool hasConnectServiceRouterOption(int argc, const char* const* argv) {
  for (int index = 0; index < argc; ++index) {
    const RouterOptions::Option* option = RouterOptions::optionAt(argc, argv, index);
    if (option && option->has(kNamesRouter)) return true;
  }
  return false;
}

bool serviceRouterOptionWidth(int argc, const char* const* argv, int index, int* width) {
  const RouterOptions::Option* option = RouterOptions::optionAt(argc, argv, index);
  if (option) *width = option->width();
  return option != nullptr;
}

bool RouterOptions::parseOptions(int* argc, char** argv) {
  bool logChosen = false;
  for (int index = 1; argc && index < *argc;) {
    const Option* option = optionAt(*argc, argv, index);
    if (!option) {
      ++index;
      continue;
    }
    if (option->has(kNamesRouter)) _launched_by_router = true;
    if (option->has(kWantsPrivateRouter)) _private = true;
    if (option->has(kChoosesLog) && std::exchange(logChosen, true)) {
      gen_warning("Not legal to specify multiple types of servicerouter logging. Ignoring %s\n",
                  option->name);
    } else {
      option->apply(*this, option->has(kValue) ? argv[index + 1] : nullptr);
    }
    for (int left = option->width(); left > 0; --left) ut_argv_remove(&argv, argc, index);
  }
  return checkDebugOptions();
}

bool RouterOptions::checkDebugOptions() const {
  const std::pair<bool, const char*> checks[] = {
      {_debugger && !_debug_plugin, "Must specify -sr_debug for -sr_debugger to have meaning."},
      {_debugger_opts && !_debug_plugin, "Must specify -sr_debug for -sr_debugger_opts to have meaning."},
      {_debug_startup && !(_startup_debugger && _startup_debugger_opts),
       "Must specify both -sr_debug_debugger and -sr_debug_debugger_opts when -sr_debug_startup is passed."},
      {!_debug_startup && (_startup_debugger || _startup_debugger_opts),
       "Must specify -sr_debug_startup with -sr_debug_debugger and -sr_debug_debugger_opts."},
  };
  bool consistent = true;
  for (const auto& [failed, warning] : checks) {
    if (!failed) continue;
    gen_warning(warning);
    consistent = false;
  }
  return consistent;
}
