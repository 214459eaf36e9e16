// The questions that the router answers with a plain reply, and the orders that it does not answer.
#include <algorithm>
#include <cstdio>

#include "core/format.h"
#include "libcxxutil/events/ut_time.h"
#include "servicerouter_proxy/client/global_proxy.h"
#include "servicerouter_proxy/client/servicerouter_proxy.h"
#include "system/platform/clock.h"
#include "text/inspect.h"

namespace {

// The asking process is one itself.
constexpr int kExpectedPersistentPlugins = 1;

// Fills `plugins` and counts the persistent ones; 0 when there is no answer.
int queryPersistentPlugins(ServiceRouter_Proxy* client, RetryHandler* retry,
                           ConnectedPluginInfoList* plugins) {
  if (!client || !client->getConnectedPluginInfo(retry, plugins)) return 0;
  return static_cast<int>(std::ranges::count(plugins->elements(), true, &ConnectedPluginInfo::persistent));
}

}  // namespace

char* ServiceRouter_Proxy::getEnvironmentVariable(const char* name) {
  char* value = nullptr;
  send_GetEnvironmentVariable(name, &value, nullptr, nullptr);
  return value;
}

int ServiceRouter_Proxy::numPersistentServices(RetryHandler* retry, int* total) {
  int num_persistent = 0;
  int num_total = 0;
  STPStatus status;
  send_NumPersistentServices(&num_persistent, &num_total, retry, &status);
  if (!status.ok()) return -1;
  if (total) *total = num_total;
  return num_persistent;
}

bool ServiceRouter_Proxy::getConnectedPluginInfo(RetryHandler* retry, ConnectedPluginInfoList* list) {
  if (!list) return false;
  STPStatus status;
  send_GetConnectedPluginInfo(list, retry, &status);
  return status.ok();
}

bool ServiceRouter_Proxy::waitForPersistentServicesGone(RetryHandler* retry, int milliseconds) {
  constexpr uint32_t kPauseMs = 100;
  const uint64_t start = ut_time_ms();
  while (static_cast<int64_t>(ut_time_ms() - start) < milliseconds) {
    ConnectedPluginInfoList plugins;
    if (queryPersistentPlugins(globalProxy(), retry, &plugins) <= kExpectedPersistentPlugins) return true;
    gen_sleep_ms(kPauseMs);
  }
  return false;
}

bool ServiceRouter_Proxy::reportPersistentServices(RetryHandler* retry) {
  const RefPtr<ServiceRouter_Proxy> client(globalProxy());
  ConnectedPluginInfoList plugins;
  const int count = queryPersistentPlugins(client.get(), retry, &plugins);
  if (count <= kExpectedPersistentPlugins) return false;

  gen_fprintf(stderr, "ERROR: %d persistent services still alive, only 1 expected. Still connected:\n",
              count);
  for (const ConnectedPluginInfo& plugin : plugins.elements()) {
    if (!plugin.persistent || plugin.pluginID == client->getPluginId()) continue;
    gen_fprintf(stderr, "\t%s, PluginId: %d, persistent: %d\n",
                isNullOrEmpty(plugin.exec) ? "Unnamed" : plugin.exec, plugin.pluginID, plugin.persistent);
  }
  return true;
}

bool ServiceRouter_Proxy::dumpPluginLog(int plugin_id, const char* reason, bool trace,
                                        const char* trace_filename, const char* history_dir,
                                        uint64_t history_buf_size) {
  send_DumpPluginLog(plugin_id, reason, trace, trace_filename, history_dir, history_buf_size, /*wait=*/true,
                     nullptr, nullptr);
  return true;
}

bool ServiceRouter_Proxy::debugPlugin(const char* plugin_name, bool do_debug) {
  send_DebugPlugin(plugin_name, do_debug, nullptr, nullptr, _debug_format, /*wait=*/false, nullptr, nullptr);
  return true;
}
