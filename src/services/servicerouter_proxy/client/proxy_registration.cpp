// Introducing this process and its services to the router.
#include <vector>

#include "core/messages.h"
#include "servicerouter_proxy/client/router_wait.h"
#include "servicerouter_proxy/client/servicerouter_proxy.h"
#include "system/files/full_path.h"

namespace {

// Returns `succeeded`.
bool reportUnless(bool succeeded, const char* error) {
  if (!succeeded) gen_error(error);
  return succeeded;
}

}  // namespace

ServiceFactory::ServiceFactory(ServiceRouter_Proxy* client, const char* name, int maxInstances)
    : _name(name), _maxInstances(maxInstances) {
  client->registerServiceFactory(this, nullptr);
}

bool ServiceRouter_Proxy::initializeWithRouter(bool persistent, RetryHandler* retry) {
  const RefPtr<STPSpecClass> keepAlive(this);
  lendLog(*this);
  STPStatus status;
  negotiateWhileConnected(*this, retry, &status);
  if (!status.ok()) {
    gen_warning("Negotiation with ServiceRouter failed during initialization: %s.\n", status.message);
    return false;
  }
  _connected = true;
  if (!waitForPluginId(retry) || !introduceProcess(retry)) return false;

  List<ServiceFactory*> factories = globalServiceFactories();
  factories.splice(nullptr, _pending_factories);
  if (!factories.empty() &&
      !reportUnless(announceFactories(factories, retry), "Failed to send list of available services.\n")) {
    return false;
  }
  if (_debug_plugin || _debugger || _debugger_opts || _debug_format.count > 0) {
    send_DebugPlugin(_debug_plugin.get(), !_stop_debug, _debugger.get(), _debugger_opts.get(), _debug_format,
                     /*wait=*/false, nullptr, nullptr);
  }
  return persistent || setPersistent(/*persistent=*/false, retry, nullptr);
}

bool ServiceRouter_Proxy::waitForPluginId(RetryHandler* retry) {
  const auto hasId = [this] { return _plugin_id != kNoPlugin; };
  return hasId() || RouterWait(*this, retry).until(hasId);
}

void ServiceRouter_Proxy::msg_PluginId(int plugin_id) {
  _plugin_id = plugin_id;
  setNodeId(static_cast<uint16_t>(plugin_id));
}

bool ServiceRouter_Proxy::introduceProcess(RetryHandler* retry) {
  if (delaysEnvironment()) {
    for (const auto& [name, value] : _delayed_env) {
      send_SetEnvironmentVariable(name.chars(), value.chars(), /*wait=*/false, retry, nullptr);
    }
  }
  // A router that has launched this process itself knows the rest.
  if (_launched_by_router && !_has_client_start_cookie) return true;

  STPStatus status;
  if (_has_client_start_cookie) {
    send_StartPluginEvent(_client_start_cookie, /*success=*/true, "", /*wait=*/false, retry, &status);
    if (!reportUnless(status.ok(), "Unable to give the ServiceRouter the client start cookie.\n")) {
      return false;
    }
  }
  send_SetWorkingDir(gen_getcwd(), /*wait=*/false, nullptr, &status);
  return reportUnless(status.ok(), "Unable to send our working directory to the ServiceRouter.\n");
}

bool ServiceRouter_Proxy::announceFactories(const List<ServiceFactory*>& factories, RetryHandler* retry) {
  std::vector<const char*> names;
  for (const ServiceFactory* factory : factories) names.push_back(factory->getName());
  STPStatus status;
  send_RegisterServiceList(borrowedTexts(names), /*wait=*/false, retry, &status);
  if (status.ok()) _registered_factories.copyFrom(&factories);
  return status.ok();
}

// The numbers come in the order in which the services were announced.
void ServiceRouter_Proxy::msg_RNBlockReservedEvent(SRU4Array rn_list) {
  for (const uint32_t number : rn_list.elements()) {
    const auto rn = static_cast<int>(number);
    if (_registered_factories.empty()) {
      _spare_rns.push_back(rn);
    } else {
      _rn_factories[rn] = _registered_factories.takeFront();
      _known_rns.insert(rn);
    }
  }
}

bool ServiceRouter_Proxy::registerServiceFactory(ServiceFactory* factory, RetryHandler* retry) {
  _connect_wanted = true;
  if (!_connected) {
    _pending_factories.append(factory);
    return !_startup_done || connectOrLaunch(retry);
  }
  List<ServiceFactory*> factories;
  factories.append(factory);
  return announceFactories(factories, retry);
}

bool ServiceRouter_Proxy::setPersistent(bool persistent, RetryHandler* retry, STPStatus* status) {
  _persistent = persistent;
  if (!_connected) return true;
  STPStatus result;
  send_PersistentService(persistent, /*wait=*/false, retry, &result);
  result.copyTo(status);
  return result.ok();
}

void ServiceRouter_Proxy::setEnvironmentVariable(const char* name, const char* value) {
  if (!_connected && delaysEnvironment()) {
    _delayed_env[name] = value;
  } else {
    send_SetEnvironmentVariable(name, value, /*wait=*/false, nullptr, nullptr);
  }
}
