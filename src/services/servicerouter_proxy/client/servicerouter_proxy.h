// The client of the service router. It joins the router as a plugin, offers the services of this process's
// factories, and obtains connections to those of other plugins. global_proxy.h has the process's own client.
//
// A null `retry` stands for the endpoint's own handler, which has no time limit. Whatever waits delivers
// messages meanwhile, so handlers may run inside it. An output may be null unless it is the call's only
// result, and a `char*` that comes out is a new text for the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "libcxxutil/containers/list.h"
#include "libcxxutil/containers/splay_map.h"
#include "libcxxutil/containers/ut_string.h"
#include "libcxxutil/process/ut_command.h"
#include "servicerouter_proxy/client/connection_record.h"
#include "servicerouter_proxy/client/name_value_resolver.h"
#include "servicerouter_proxy/client/negotiator.h"
#include "servicerouter_proxy/client/proxy_listeners.h"
#include "servicerouter_proxy/client/router_answers.h"
#include "servicerouter_proxy/client/router_options.h"
#include "servicerouter_proxy/protocol/servicerouter_plugin_impl.h"
#include "servicerouter_proxy/service_factory.h"
#include "system/streams/scoped_handles.h"

struct ServiceRouterFileLock;

constexpr char kRouterAddress[] = "127.0.0.1";

class ServiceRouter_Proxy : public ServiceRouter_plugin_Impl, public RouterOptions {
 public:
  // Opens no socket.
  ServiceRouter_Proxy();

  // Connecting (proxy_connecting.cpp). Failures are reported through the message functions, and leave no
  // socket open.

  // Joins the router that the options name, or else the one in the zone's discovery file, at 127.0.0.1.
  // Inside such an attempt another one fails at once.
  bool connectOrLaunch(RetryHandler* retry);
  bool ensureConnected(RetryHandler* retry) { return _connected || connectOrLaunch(retry); }

  // The same for a router at a given address, on a given transport, and for a new, private one.
  bool connectToRouter(bool persistent, const char* host, int port, RetryHandler* retry);
  bool startupOnTransport(bool persistent, STPTransport* transport, RetryHandler* retry);
  bool startupMe(bool persistent, RetryHandler* retry);

  // Only opens the socket and attaches it.
  bool connectTransport(const char* host, int port, int traceId);

  // Launches a router into `_router_process` and attaches a transport to it. This client always refuses.
  virtual bool launchServiceRouter(RetryHandler* retry, bool privateRouter);

  // The router's transport after ensureConnected, or null.
  STPTransport* getTransport() { return ensureConnected(nullptr) ? transport() : nullptr; }

  bool isConnected() const { return transport() && !transport()->isClosed(); }

  // False once the router has been reached and lost again.
  bool isUsable() const { return !_connected || (isConnected() && !isConnectionDown()); }

  // The host's name stays the client's.
  bool getRouterLocation(const char** host, int* port, RetryHandler* retry);

  bool shutdownRouter(const char* message);

  // Tells the shutdown listeners, and asks the router to close the connection.
  void disconnect(RetryHandler* retry);

  // A listener is told once, and then forgotten.
  void addShutdownListener(SRProxyShutdownListener* listener) { _shutdown_listeners.append(listener); }
  bool removeShutdownListener(SRProxyShutdownListener* listener) {
    return _shutdown_listeners.removeFirst(listener);
  }
  void notifyShutdownListeners();

  // Does so when the options ask for it.
  void startDebuggerOnSelf() const;

  // Registration (proxy_registration.cpp).

  // Negotiates on the attached transport and introduces this process and its services.
  bool initializeWithRouter(bool persistent, RetryHandler* retry);
  bool waitForPluginId(RetryHandler* retry);
  int getPluginId() const { return _plugin_id; }

  // Announces the service now, or else with the connection, which is made at once if start-up is over. The
  // factory must outlive the client.
  bool registerServiceFactory(ServiceFactory* factory, RetryHandler* retry);

  bool setPersistent(bool persistent, RetryHandler* retry, STPStatus* status);
  bool isPersistent() const { return _persistent; }

  // Sets a variable of the router. Before the connection it is kept for later.
  void setEnvironmentVariable(const char* name, const char* value);

  // Plain questions and orders to a router that has been joined (proxy_queries.cpp).

  char* getEnvironmentVariable(const char* name);

  // -1 on failure.
  int numPersistentServices(RetryHandler* retry, int* total);
  bool getConnectedPluginInfo(RetryHandler* retry, ConnectedPluginInfoList* list);

  // Both ask through the process's client whether more than one plugin is persistent. The first returns false
  // when that is still so after the time; the second lists them on the standard error stream and returns
  // true.
  static bool waitForPersistentServicesGone(RetryHandler* retry, int milliseconds);
  static bool reportPersistentServices(RetryHandler* retry);

  // Always true.
  bool dumpPluginLog(int plugin_id, const char* reason, bool trace, const char* trace_filename,
                     const char* history_dir, uint64_t history_buf_size);
  bool debugPlugin(const char* plugin_name, bool do_debug);

  // Requests about other plugins (proxy_requests.cpp). They connect if need be, and without an answer give
  // kNoPlugin or null.

  // These return the plugin's id. `errors` is set when the router has answered.
  int launchPlugin(const char* const* argv, int argc, RetryHandler* retry, bool client_start, char** errors,
                   const char* working_dir);
  int launchPluginCommandLine(const char* commandLine, RetryHandler* retry, bool client_start, char** errors);
  int connectPlugin(const char* host, int port, RetryHandler* retry, char** errors);
  int requestPluginIdForService(const char* serviceName, const char* working_dir, RetryHandler* retry,
                                bool startup_if_not_running, bool* found);

  // A value is asked for once. It stays the client's, and is valid until the router sends a newer one.
  const char* getValueOfNameOnPlugin(int plugin_id, const char* name, RetryHandler* retry);
  const char* getPluginWorkingDir(int plugin_id, RetryHandler* retry);

  // The client owns the resolver. Of several with one name the earliest answers, and "cwd" is there already.
  void addNameValueResolver(NameValueResolver* resolver) { _resolvers.emplace_front(resolver); }
  int numPublishedResolvers() const;

  // The plugins that the router has had this process launch (proxy_launched_plugins.cpp).

  void getLaunchedPluginHandles(std::set<ProcessHandle>* handles) const;
  bool forgetLaunchedPlugin(ProcessHandle handle);

  // Has the destructor give each launched process 30 seconds to exit, and then terminate it.
  void setWaitForChildren(bool wait) { _wait_for_children = wait; }

  // Service connections (proxy_outgoing.cpp, proxy_incoming.cpp, proxy_connections.cpp).

  // Attaches `endpoint` to a service and negotiates. The client then holds a reference to it until the
  // connection is dropped. `direct_connect` asks for a socket straight to the other plugin, and needs a
  // handler that runs the event loop.
  bool requestServiceConnection(const char* serviceName, STPSpecClass* endpoint, bool* wasFound,
                                bool* wasAccepted, RetryHandler* retry, const char* working_dir,
                                bool local_only, bool no_reuse, bool client_start, bool direct_connect,
                                char** error);
  bool requestServiceConnectionToPlugin(const char* serviceName, STPSpecClass* endpoint,
                                        int providingPluginID, RetryHandler* retry, bool direct_connect,
                                        char** error);

  // The steps of such a request. The second adds the published names and values. `listener` may be null.
  int nextCookie() { return _cookie_counter++; }
  void send_RequestServiceConnection(const char* serviceName, int providingPluginID, const char* working_dir,
                                     bool local_only, int client_cookie, bool no_reuse, bool client_start,
                                     bool direct_connect, int direct_connect_port, bool wait,
                                     RetryHandler* retry, STPStatus* status);
  bool waitForConnectionReply(const char* serviceName, STPSpecClass* endpoint, bool* wasFound,
                              bool* wasAccepted, int cookie, RetryHandler* retry, DirectListenerRef listener,
                              char** error);

  // Refuses, unless forced, while a call on the endpoint is in progress.
  bool dropServiceConnection(STPSpecClass* endpoint, RetryHandler* retry, bool force);

  // While it is told, a listener may remove any listener and drop any connection.
  void addConnectionDiedListener(ConnectionDiedListener* listener) { _died_listeners.append(listener); }
  bool removeConnectionDiedListener(ConnectionDiedListener* listener) {
    return _died_listeners.removeFirst(listener);
  }

  // The established connections, and the incoming ones that are still negotiating.
  int numServiceConnections() const;

  // These give kNoPlugin, null or false when there is no such connection.
  int pluginIdOfConnection(const STPSpecClass* endpoint) const;
  STPSpecClass* connectionOfPlugin(int pluginId) const;
  bool isRequestedConnection(const STPSpecClass* endpoint) const;

  // Whether an incoming connection has ever finished its negotiation, for good or ill, and how many are up.
  bool hasServiceConnected() const { return _service_connected; }
  int numAcceptedConnections() const { return _num_accepted_connections; }

  // The message log (proxy_logs.cpp). The client owns it and lends it to the service connections for as long
  // as it holds them, and to its own endpoint from the next initialisation on. Null ends the logging.
  void setLog(STPLog* log);
  STPLog* getLog() const { return _log.get(); }

  // The two other messages that the client sends in its own way.
  void send_ReleaseRN(int rn, bool wait, RetryHandler* retry, STPStatus* status);
  void send_ValueOfNameOnPluginResponseEvent(int requesting_plugin_id, int plugin_id, const char* name,
                                             const char* value);

 protected:
  // Marks the service connections down, closes the router's transport and sees to the launched processes.
  ~ServiceRouter_Proxy() override;

  void openLog(const char* name) override;

  void msg_ConnectionDroppedEvent(int serviceRN, int remoteRN) override;
  void msg_ConnectionReplyEvent(const char* serviceName, int localRN, bool wasFound, bool is_shared_object,
                                bool wasAccepted, int serviceRN, int plugin_id, int plugin_pid,
                                const char* shared_object_name, int client_cookie,
                                const char* error_msg) override;
  void msg_ConnectionRequestedEvent(int requesting_plugin_id, int requesting_plugin_pid, int serviceRN,
                                    int remoteRN, SRStringArray name_value_pairs, bool direct_connect,
                                    int direct_connect_port, const char* direct_connect_addr) override;
  void msg_ForwardedRequestValueOfNameOnPlugin(int requesting_plugin_id, int my_plugin_id,
                                               const char* name) override;
  void msg_LocationEvent(const char* hostname, int port) override;
  void msg_PluginConnectedEvent(int cookie, int pluginID, const char* errors) override;
  void msg_PluginId(int plugin_id) override;
  void msg_PluginIdForServiceReplyEvent(int cookie, const char* service_name, int plugin_id,
                                        bool found) override;
  void msg_RNBlockReservedEvent(SRU4Array rn_list) override;
  void msg_RequestLogDump(const char*, bool, const char*, const char*, uint64_t) override {}
  void msg_ShutdownNowEvent(const char* shutdown_message) override;
  void msg_StartLogging(bool log_full_message) override;
  void msg_StartPlugin(SRStringArray args, int cookie, const char* working_dir, SRStringArray envs) override;
  void msg_ValueOfNameOnPluginEvent(int plugin_id, const char* name, const char* value) override;

  std::unique_ptr<UTCommand> _router_process;

 private:
  friend class Negotiator;
  friend bool startupGlobalProxy(bool, int*, char**, const char*, bool, RetryHandler*, bool, bool);

  // Shared, because a connection can be dropped while a call further up is still setting it up.
  using RecordPtr = std::shared_ptr<ServiceConnectionRecord>;
  using Records = std::vector<RecordPtr>;

  static bool delaysEnvironment();
  void closeRouterTransport();

  bool reachLaunchingRouter();
  bool reachChosenRouter(RetryHandler* retry);
  bool joinSharedRouter(RetryHandler* retry);
  bool replaceSharedRouter(RetryHandler* retry);
  bool lockDiscoveryFile(ServiceRouterFileLock* lock) const;
  void attachRouterTransport(STPTransport* transport, int traceId);
  bool initializeOrClose(bool persistent, RetryHandler* retry, const char* warning);

  bool introduceProcess(RetryHandler* retry);
  bool announceFactories(const List<ServiceFactory*>& factories, RetryHandler* retry);

  int waitForPluginConnected(int cookie, RetryHandler* retry, char** errors);
  void cacheValue(int pluginId, const char* name, const char* value);

  bool startPlugin(SRStringArray args, const char* working_dir, SRStringArray envs);
  void waitForLaunchedProcesses();

  bool prepareRequest(bool direct, RetryHandler* retry, DirectListenerRef* listener, int* port);
  const char* whyNoReply(bool listenerDied) const;
  bool connectToLibrary(STPSpecClass* endpoint, const ConnectionReplyRecord& reply);
  bool connectToPlugin(STPSpecClass* endpoint, const ConnectionReplyRecord& reply, RetryHandler* retry,
                       DirectListenerRef listener);
  bool establish(const RecordPtr& record, const std::function<bool()>& setUp);

  void finishIncomingConnection(STPSpecClass* endpoint, ServiceFactory* factory);

  RecordPtr findRecord(const std::function<bool(const ServiceConnectionRecord&)>& matches) const;
  RecordPtr recordOf(const STPSpecClass* endpoint) const;
  Records allRecords() const;
  void removeRecord(const RecordPtr& record);
  void endDroppedConnection(const RecordPtr& record);
  void tellConnectionDied(STPSpecClass* endpoint);

  void logOwnLine(const char* text) const;
  void replaceLog(std::unique_ptr<STPLog> log);
  void lendLog(STPSpecClass& endpoint) const;
  void switchLog(STPSpecClass& endpoint, STPLog* replacement) const;
  bool mayLogThrough(const STPSpecClass& endpoint, const STPLog* log) const;

  bool _started = false;  // start-up has begun
  bool _startup_done = false;
  bool _connect_wanted = false;
  bool _may_launch = true;
  GenPtr<char> _discovery_text;
  bool _connecting = false;
  bool _connected = false;  // the router has negotiated
  std::unique_ptr<STPSocketListener> _router_listener;
  List<SRProxyShutdownListener*> _shutdown_listeners;
  bool _shutdown_notified = false;

  int _plugin_id = kNoPlugin;
  bool _persistent = false;
  ut_splay_map<UTString, UTString> _delayed_env;
  List<ServiceFactory*> _pending_factories;     // not announced yet
  List<ServiceFactory*> _registered_factories;  // announced, and waiting for their routing numbers
  std::map<int, ServiceFactory*> _rn_factories;
  std::set<int> _known_rns;  // of this plugin's services and connections
  std::vector<int> _spare_rns;

  // Answers that have not been taken yet.
  std::list<ConnectionReplyRecord> _replies;
  std::map<int, LaunchReply> _launch_replies;
  std::map<int, PluginIdReply> _plugin_id_replies;

  std::map<PluginNameKey, GenPtr<char>> _value_cache;
  std::list<std::unique_ptr<NameValueResolver>> _resolvers;  // the newest first

  std::vector<std::unique_ptr<UTCommand>> _launched_plugins;
  bool _wait_for_children = false;

  int _cookie_counter = 0;
  Records _connections;
  Records _incoming_connections;  // still negotiating
  Records _outgoing_connections;  // likewise
  std::set<const STPSpecClass*> _dying_connections;
  std::unique_ptr<Negotiator> _negotiator;
  List<ConnectionDiedListener*> _died_listeners;
  bool _service_connected = false;
  int _num_accepted_connections = 0;

  ScopedStream _log_file;
  std::unique_ptr<STPLog> _log;
};

// Has a client that is destroyed before its shutdown listeners were told say so on the standard error stream.
void setReportAbnormalProxyShutdown(bool report);
