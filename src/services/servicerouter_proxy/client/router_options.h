// The command-line options of the router client, all of which begin with "-sr_" but for
// "-connect_servicerouter". One that takes a value counts only when another argument follows it.
#pragma once

#include "core/memory.h"
#include "servicerouter_proxy/protocol/router_records.h"

// Whether an argument names the router that has launched this process.
bool hasConnectServiceRouterOption(int argc, const char* const* argv);

// Whether argv[index] is one of the options; *width is then the number of arguments that it takes up.
bool serviceRouterOptionWidth(int argc, const char* const* argv, int index, int* width);

class RouterOptions {
 public:
  // Takes the options and their values out of the vector, and returns the result of checkDebugOptions.
  bool parseOptions(int* argc, char** argv);

  // Warns of each debugging option that lacks its counterpart, and returns whether there was none.
  bool checkDebugOptions() const;

  bool isLaunchedByRouter() const { return _launched_by_router; }

  // Null when not given.
  const char* getZone() const { return _zone.get(); }
  const char* getDiscoveryDir() const { return _discovery_dir.get(); }

 protected:
  RouterOptions() = default;
  ~RouterOptions() { _debug_format.free(); }

  // Starts the client's message log: in the file of that name, or on the standard error stream for "-".
  virtual void openLog(const char* name) = 0;

  // Which router to use.
  bool _launched_by_router = false;
  GenPtr<char> _router_host;  // only reported, never connected to
  int _router_port = 0;
  bool _private = false;
  bool _new_router = false;
  GenPtr<char> _zone;
  GenPtr<char> _discovery_dir;

  // The request that has had this process launched.
  bool _has_client_start_cookie = false;
  int _client_start_cookie = -1;

  // For a router that this process launches.
  GenPtr<char> _router_log;
  GenPtr<char> _router_internal_log;
  bool _log_full_message = false;

  // The plugin that the router is to debug.
  GenPtr<char> _debug_plugin;
  bool _stop_debug = false;
  GenPtr<char> _debugger;
  GenPtr<char> _debugger_opts;
  SRStringArray _debug_format;

  // A debugger on this process.
  bool _debug_startup = false;
  GenPtr<char> _startup_debugger;
  GenPtr<char> _startup_debugger_opts;

 private:
  friend bool hasConnectServiceRouterOption(int argc, const char* const* argv);
  friend bool serviceRouterOptionWidth(int argc, const char* const* argv, int index, int* width);

  struct Option;

  // Null unless argv[index] is an option that has the argument behind it that it needs.
  static const Option* optionAt(int argc, const char* const* argv, int index);
};
