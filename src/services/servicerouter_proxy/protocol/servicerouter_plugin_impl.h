// A plugin's end of the ServiceRouter protocol. The router is a process of its own, which launches plugins,
// hands out routing numbers (RN) and brokers the connections between the plugins' services.
//
// Parameters have the names of their fields.
#pragma once

#include <cstdint>

#include "servicerouter_proxy/protocol/router_records.h"
#include "stp_transport/endpoint/stp_specclass.h"

class ServiceRouter_plugin_Impl : public STPSpecClass {
 public:
  // One-way messages, which are only queued unless `wait` is set. A null `retry` stands for the endpoint's
  // own handler, and `status` may be null. A `working_dir` travels in its absolute, canonical form.
  void send_ConnectionAcceptedEvent(int serviceRN, int remoteRN, bool accept, bool wait, RetryHandler* retry,
                                    STPStatus* status);
  void send_DebugPlugin(const char* plugin_name, bool do_debug, const char* debugger,
                        const char* debugger_opts, SRStringArray debug_format, bool wait, RetryHandler* retry,
                        STPStatus* status);
  void send_DropServiceConnection(int localRN, int serviceRN, bool wait, RetryHandler* retry,
                                  STPStatus* status);
  void send_DumpPluginLog(int plugin_id, const char* reason, bool trace, const char* trace_filename,
                          const char* history_dir, uint64_t history_buf_size, bool wait, RetryHandler* retry,
                          STPStatus* status);
  void send_LogMessageEvent(const char* message, bool wait, RetryHandler* retry, STPStatus* status);
  void send_PersistentService(bool persistent, bool wait, RetryHandler* retry, STPStatus* status);
  void send_RegisterServiceList(SRStringArray name_list, bool wait, RetryHandler* retry, STPStatus* status);
  void send_ReleaseRN(int rn, bool wait, RetryHandler* retry, STPStatus* status);
  void send_RequestLocation(bool wait, RetryHandler* retry, STPStatus* status);
  void send_RequestPluginConnect(const char* host, int port, int cookie, bool wait, RetryHandler* retry,
                                 STPStatus* status);
  void send_RequestPluginIdForService(int cookie, const char* serviceName, const char* working_dir,
                                      bool startup_if_not_running, bool wait, RetryHandler* retry,
                                      STPStatus* status);
  void send_RequestPluginLaunch(SRStringArray argv, int cookie, bool client_start, const char* working_dir,
                                bool wait, RetryHandler* retry, STPStatus* status);
  void send_RequestServiceConnection(const char* serviceName, int providingPluginID,
                                     SRStringArray name_value_pairs, const char* working_dir, bool local_only,
                                     int client_cookie, bool no_reuse, bool client_start, bool direct_connect,
                                     int direct_connect_port, bool wait, RetryHandler* retry,
                                     STPStatus* status);
  void send_RequestServiceRouterDisconnect(bool wait, RetryHandler* retry, STPStatus* status);
  void send_RequestValueOfNameOnPlugin(int plugin_id, const char* name, bool wait, RetryHandler* retry,
                                       STPStatus* status);
  void send_ReserveRNBlock(int count, bool wait, RetryHandler* retry, STPStatus* status);
  void send_SetEnvironmentVariable(const char* variable, const char* value, bool wait, RetryHandler* retry,
                                   STPStatus* status);
  void send_SetWorkingDir(const char* working_dir, bool wait, RetryHandler* retry, STPStatus* status);
  void send_ShutdownNow(const char* shutdown_message, bool wait, RetryHandler* retry, STPStatus* status);
  void send_StartPluginEvent(int cookie, bool success, const char* error_message, bool wait,
                             RetryHandler* retry, STPStatus* status);
  void send_ValueOfNameOnPluginResponseEvent(int requesting_plugin_id, int plugin_id, const char* name,
                                             const char* value, bool wait, RetryHandler* retry,
                                             STPStatus* status);

  // These wait for their reply. Without one the outputs are 0 or null, and the list stays as it was. `value`
  // is the caller's to release.
  void send_GetConnectedPluginInfo(ConnectedPluginInfoList* plugin_info, RetryHandler* retry,
                                   STPStatus* status);
  void send_GetEnvironmentVariable(const char* variable, char** value, RetryHandler* retry,
                                   STPStatus* status);
  void send_NumPersistentServices(int* num_persistent, int* num_total, RetryHandler* retry,
                                  STPStatus* status);

 protected:
  ServiceRouter_plugin_Impl();

  int32_t defaultLocalRN() const override { return 1; }
  int32_t defaultRemoteRN() const override { return 2; }

  // Runs the message's handler. An id that has none is only logged.
  void handleBinaryMessage(STPMessage& message, STPMessage* reply, int32_t id) override;

  // The handlers. Texts and lists are valid until the call returns, and a field that the router left out is
  // 0, null or empty.
  virtual void msg_ConnectionDroppedEvent(int serviceRN, int remoteRN) = 0;
  virtual void msg_ConnectionReplyEvent(const char* serviceName, int localRN, bool wasFound,
                                        bool is_shared_object, bool wasAccepted, int serviceRN, int plugin_id,
                                        int plugin_pid, const char* shared_object_name, int client_cookie,
                                        const char* error_msg) = 0;
  virtual void msg_ConnectionRequestedEvent(int requesting_plugin_id, int requesting_plugin_pid,
                                            int serviceRN, int remoteRN, SRStringArray name_value_pairs,
                                            bool direct_connect, int direct_connect_port,
                                            const char* direct_connect_addr) = 0;
  virtual void msg_ForwardedRequestValueOfNameOnPlugin(int requesting_plugin_id, int my_plugin_id,
                                                       const char* name) = 0;
  virtual void msg_LocationEvent(const char* hostname, int port) = 0;
  virtual void msg_PluginConnectedEvent(int cookie, int pluginID, const char* errors) = 0;
  virtual void msg_PluginId(int plugin_id) = 0;
  virtual void msg_PluginIdForServiceReplyEvent(int cookie, const char* service_name, int plugin_id,
                                                bool found) = 0;
  virtual void msg_RNBlockReservedEvent(SRU4Array rn_list) = 0;
  virtual void msg_RequestLogDump(const char* reason, bool trace, const char* trace_filename,
                                  const char* history_dir, uint64_t history_buf_size) = 0;
  virtual void msg_ShutdownNowEvent(const char* shutdown_message) = 0;
  virtual void msg_StartLogging(bool log_full_message) = 0;
  virtual void msg_StartPlugin(SRStringArray args, int cookie, const char* working_dir,
                               SRStringArray envs) = 0;
  virtual void msg_ValueOfNameOnPluginEvent(int plugin_id, const char* name, const char* value) = 0;
};
