#include "servicerouter_proxy/client/still_alive_report.h"

#include <cstdio>
#include <string_view>

#include "core/format.h"
#include "libcxxutil/process/child_wait.h"
#include "servicerouter_proxy/client/global_proxy.h"
#include "text/inspect.h"

namespace {

bool isRunning(ProcessHandle handle) {
  int exitCode = 0;
  return ut_wait_for_spawned(&exitCode, /*waitAll=*/false, /*ms=*/0, &handle, 1) == 0;
}

// A client of its own, since the process's one has left the router. Null on failure.
RefPtr<ServiceRouter_Proxy> visitRouter(const char* host, int port) {
  auto visitor = RefPtr<ServiceRouter_Proxy>::adopt(new ServiceRouter_Proxy);
  return visitor->connectToRouter(/*persistent=*/true, host, port, nullptr) ? visitor : nullptr;
}

void listPlugins(ServiceRouter_Proxy& visitor) {
  ConnectedPluginInfoList plugins;
  if (!visitor.getConnectedPluginInfo(nullptr, &plugins)) {
    gen_fprintf(stderr, "Unable to get connected plugin info from svc_router.\n");
  } else if (plugins.count == 0) {
    gen_fprintf(stderr,
                "Timed out waiting for svc_router to disconnect, but found no plugins still connected.\n");
  } else {
    gen_fprintf(stderr, "Plugins still connected to svc_router:\n");
    for (const ConnectedPluginInfo& plugin : plugins.elements()) {
      gen_fprintf(stderr, "\tPlugin: %s (PID=%d), Persistent: %d, Plugin ID: %d\n", plugin.exec, plugin.pid,
                  plugin.persistent, plugin.pluginID);
    }
    gen_fprintf(stderr, "I am plugin ID: %d\n", visitor.getPluginId());
  }
}

}  // namespace

void svcRouterStillAliveCallback(ProcessHandle handle, const char* name) {
  if (!globalProxy() || viewOf(name).find("svc_router") == std::string_view::npos) return;
  if (!isRunning(handle)) {
    gen_fprintf(stderr, "svc_router apparently still exists, but we cannot find its PID.\n");
    return;
  }
  const char* host = nullptr;
  int port = 0;
  if (!globalProxy()->getRouterLocation(&host, &port, nullptr)) return;

  RefPtr<ServiceRouter_Proxy> visitor = visitRouter(host, port);
  if (!visitor) {
    gen_fprintf(stderr, "Unable to connect to sr_host %s, trying again with 127.0.0.1.\n", host);
    visitor = visitRouter(kRouterAddress, port);
  }
  if (!visitor) {
    gen_fprintf(stderr, "Unable to connect to svc_router which is apparently still alive.\n");
  } else if (visitor->isUsable()) {
    listPlugins(*visitor);
  }
}
