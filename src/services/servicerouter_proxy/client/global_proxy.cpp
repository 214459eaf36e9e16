#include "servicerouter_proxy/client/global_proxy.h"

#include <utility>

#include "servicerouter_proxy/service_factory.h"
#include "system/files/full_path.h"
#include "text/copy.h"
#include "text/path.h"
#include "text/url.h"

namespace {

ServiceRouter_Proxy* globalClient = nullptr;

}  // namespace

ServiceRouter_Proxy* globalProxy() { return globalClient; }

void createGlobalProxy() {
  if (!globalClient) globalClient = new ServiceRouter_Proxy;
}

void forgetGlobalProxy(const ServiceRouter_Proxy* client) {
  if (globalClient == client) globalClient = nullptr;
}

bool startupGlobalProxy(bool persistent, int* argc, char** argv, const char* discoveryText,
                        bool privateRouter, RetryHandler* retry, bool connect, bool mayLaunch) {
  createGlobalProxy();
  const RefPtr<ServiceRouter_Proxy> client(globalClient);
  if (std::exchange(client->_started, true)) return true;

  client->_persistent = persistent;
  client->_private = privateRouter;
  client->_may_launch = mayLaunch;
  client->parseOptions(argc, argv);
  client->logOwnLine("Created global ServiceRouter_Proxy.\n");
  client->startDebuggerOnSelf();
  client->_discovery_text.reset(gen_strdup(discoveryText));

  client->_connect_wanted = connect || numGlobalServiceFactories() > 0 || client->_launched_by_router;
  const bool succeeded = !client->_connect_wanted || client->connectOrLaunch(retry);
  client->_startup_done = true;
  return succeeded;
}

void shutdownGlobalProxy(bool waitForChildren) {
  RefPtr<ServiceRouter_Proxy> client(globalClient);
  if (!client) return;
  client->disconnect(nullptr);
  if (globalClient != client.get()) return;  // a listener has been here meanwhile

  client->setWaitForChildren(waitForChildren);
  client->release();
  client.reset();  // the destructor still needs to find the client
  globalClient = nullptr;
}

char* resolvePathForPlugin(int plugin_id, const char* path, RetryHandler* retry) {
  if (!path || gen_is_url(path)) return gen_strdup(path);
  const RefPtr<ServiceRouter_Proxy> client(globalClient);
  if (client && plugin_id != kNoPlugin && !gen_path_is_absolute(path)) {
    if (const char* dir = client->getPluginWorkingDir(plugin_id, retry)) {
      return gen_path_canon(gen_path_resolve(dir, path));
    }
  }
  return gen_expand_path(path);
}

char* resolvePathForConnection(const STPSpecClass* connection, const char* path, RetryHandler* retry) {
  const int pluginId = globalClient ? globalClient->pluginIdOfConnection(connection) : kNoPlugin;
  return pluginId != kNoPlugin ? resolvePathForPlugin(pluginId, path, retry) : gen_strdup(path);
}
