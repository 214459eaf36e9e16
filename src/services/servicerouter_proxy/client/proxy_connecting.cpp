// Finding the router, joining it and leaving it again.
#include "core/exit.h"
#include "core/messages.h"
#include "libcxxutil/process/launchers.h"
#include "servicerouter_proxy/client/router_wait.h"
#include "servicerouter_proxy/client/servicerouter_proxy.h"
#include "servicerouter_proxy/router_file.h"
#include "text/copy.h"

namespace {

constexpr int32_t kRouterRN = 1;
constexpr int32_t kPluginRN = 2;

constexpr char kLaunchFailed[] = "Unable to launch service router.\n";
constexpr char kInitializationFailed[] = "Unable to initialize service router.\n";

// Returns `succeeded`.
bool warnUnless(bool succeeded, const char* warning, auto... arguments) {
  if (!succeeded) gen_warning(warning, arguments...);
  return succeeded;
}

}  // namespace

bool ServiceRouter_Proxy::connectOrLaunch(RetryHandler* retry) {
  if (_connecting) return false;
  const RefPtr<STPSpecClass> keepAlive(this);
  const ScopedValue connecting(_connecting, true);
  if (_launched_by_router) {
    return reachLaunchingRouter() && initializeOrClose(_persistent, retry, kInitializationFailed);
  }
  if (!_may_launch && (_new_router || _private)) return false;
  if (_new_router) removeServiceRouterFile(getZone());
  if (_private || _router_port != 0) {
    return reachChosenRouter(retry) && initializeOrClose(_persistent, retry, kInitializationFailed);
  }
  return joinSharedRouter(retry);
}

bool ServiceRouter_Proxy::reachLaunchingRouter() {
  if (_new_router || _private) {
    gen_warning("Incompatible options specified, defaulting to connecting to launching ServiceRouter.\n");
  }
  if (connectTransport(kRouterAddress, _router_port, /*traceId=*/0)) return true;
  gen_error("Unable to connect to ServiceRouter who launched us.\n");
  return false;
}

bool ServiceRouter_Proxy::reachChosenRouter(RetryHandler* retry) {
  if (_private) {
    return warnUnless(launchServiceRouter(retry, /*privateRouter=*/true),
                      "Unable to launch private service router.\n");
  }
  return warnUnless(connectTransport(kRouterAddress, _router_port, /*traceId=*/0),
                    "Unable to connect to service router on 127.0.0.1 port %d.\n", _router_port);
}

// The lock keeps other clients from replacing the router between our reading its port and joining it.
bool ServiceRouter_Proxy::joinSharedRouter(RetryHandler* retry) {
  ServiceRouterFileLock lock;
  if (!lockDiscoveryFile(&lock)) return false;
  const int port = readServiceRouterPort(getZone());
  const bool running = port != 0 && connectTransport(kRouterAddress, port, /*traceId=*/0);
  if (!running) {
    const char* warning =
        port == 0 ? kLaunchFailed : "Unable to connect to a running or launch a new servicerouter.\n";
    if (!_may_launch || !warnUnless(launchServiceRouter(retry, /*privateRouter=*/false), warning)) {
      return false;
    }
    if (port == 0) unlockServiceRouterFile(&lock);
  }
  if (!running || !_may_launch) return initializeOrClose(_persistent, retry, kInitializationFailed);

  if (initializeOrClose(_persistent, retry,
                        "Unable to connect to existing service router, attempting to start our own...\n")) {
    return true;
  }
  unlockServiceRouterFile(&lock);
  return replaceSharedRouter(retry) &&
         initializeOrClose(_persistent, retry, "Failed to initialize new service router.\n");
}

bool ServiceRouter_Proxy::replaceSharedRouter(RetryHandler* retry) {
  ServiceRouterFileLock lock;
  if (!lockDiscoveryFile(&lock)) return false;
  removeServiceRouterFile(getZone());
  return warnUnless(launchServiceRouter(retry, /*privateRouter=*/false),
                    "Unable to launch new servicerouter.\n");
}

bool ServiceRouter_Proxy::lockDiscoveryFile(ServiceRouterFileLock* lock) const {
  if (lockServiceRouterFile(lock, getZone())) return true;
  gen_error("Unable to lock service router file.\n");
  return false;
}

bool ServiceRouter_Proxy::launchServiceRouter(RetryHandler* /*retry*/, bool /*privateRouter*/) {
  gen_error("A non-IDE application attempts to launch svc_router");
  return false;
}

bool ServiceRouter_Proxy::connectToRouter(bool persistent, const char* host, int port, RetryHandler* retry) {
  return warnUnless(connectTransport(host, port, /*traceId=*/0),
                    "Unable to connect to specified service router.\n") &&
         initializeOrClose(persistent, retry, kInitializationFailed);
}

bool ServiceRouter_Proxy::startupOnTransport(bool persistent, STPTransport* transport, RetryHandler* retry) {
  attachRouterTransport(transport, /*traceId=*/0);
  return initializeOrClose(persistent, retry, "Warning: Unable to initialize service router.\n");
}

bool ServiceRouter_Proxy::startupMe(bool persistent, RetryHandler* retry) {
  if (_connected) {
    gen_error("Instance of ServiceRouter_Proxy already started when startupMe called.\n");
    return false;
  }
  _persistent = persistent;
  return warnUnless(launchServiceRouter(retry, /*privateRouter=*/true), kLaunchFailed) &&
         initializeOrClose(persistent, retry, kInitializationFailed);
}

bool ServiceRouter_Proxy::connectTransport(const char* host, int port, int traceId) {
  const auto transport = RefPtr<STPTransport>::adopt(new STPTransport);
  transport->connect(host, port, nullptr);
  if (!transport->isConnected()) return false;
  attachRouterTransport(transport.get(), traceId);
  return true;
}

void ServiceRouter_Proxy::attachRouterTransport(STPTransport* transport, int traceId) {
  if (transport != this->transport()) closeRouterTransport();
  setTransport(transport, kPluginRN, kRouterRN, traceId);
  _router_listener = std::make_unique<STPSocketListener>(transport);
}

void ServiceRouter_Proxy::closeRouterTransport() {
  _router_listener.reset();
  if (!transport()) return;
  transport()->close();
  transport()->discardAllDeferredMessages();
}

bool ServiceRouter_Proxy::initializeOrClose(bool persistent, RetryHandler* retry, const char* warning) {
  const RefPtr<STPSpecClass> keepAlive(this);
  if (warnUnless(initializeWithRouter(persistent, retry), warning)) return true;
  closeRouterTransport();
  return false;
}

bool ServiceRouter_Proxy::getRouterLocation(const char** host, int* port, RetryHandler* retry) {
  const RefPtr<STPSpecClass> keepAlive(this);
  if (!_router_host) {
    if (!ensureConnected(nullptr)) return false;
    RouterWait wait(*this, retry);
    send_RequestLocation(/*wait=*/false, retry, nullptr);
    if (!wait.until([this] { return _router_host != nullptr; })) return false;
  }
  *host = _router_host.get();
  *port = _router_port;
  return true;
}

void ServiceRouter_Proxy::msg_LocationEvent(const char* hostname, int port) {
  if (_router_host) return;
  _router_host.reset(gen_strdup(hostname));
  _router_port = port;
}

bool ServiceRouter_Proxy::shutdownRouter(const char* message) {
  if (!ensureConnected(nullptr)) return false;
  send_ShutdownNow(message, /*wait=*/true, nullptr, nullptr);
  return true;
}

void ServiceRouter_Proxy::msg_ShutdownNowEvent(const char* /*shutdown_message*/) { gen_exit_zero(); }

void ServiceRouter_Proxy::disconnect(RetryHandler* retry) {
  const RefPtr<STPSpecClass> keepAlive(this);
  notifyShutdownListeners();
  if (isUsable()) send_RequestServiceRouterDisconnect(/*wait=*/true, retry, nullptr);
}

void ServiceRouter_Proxy::notifyShutdownListeners() {
  const RefPtr<STPSpecClass> keepAlive(this);
  _shutdown_listeners.forEachRemaining([this](SRProxyShutdownListener* listener) {
    removeShutdownListener(listener);
    listener->proxyShutdown(this);
  });
  _shutdown_listeners.clear();
  _shutdown_notified = true;
}

void ServiceRouter_Proxy::startDebuggerOnSelf() const {
  if (_debug_startup && _startup_debugger && _startup_debugger_opts) {
    ut_launch_debugger_on_self(_startup_debugger.get(), _startup_debugger_opts.get());
  }
}
