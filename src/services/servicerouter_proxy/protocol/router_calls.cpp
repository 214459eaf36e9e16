#include "servicerouter_proxy/protocol/router_schema.h"
#include "servicerouter_proxy/protocol/servicerouter_plugin_impl.h"
#include "stp_transport/endpoint/binary_fields.h"
#include "stp_transport/endpoint/field_calls.h"

namespace {

using Request = MessageOf<kRouterRequests>;

// The packet's flags follow our own table, whatever the router has negotiated.
STPRequest requestFor(Request request, RetryHandler* retry, STPStatus* status) {
  const int32_t described = kRouterRequests[request.index].flags;
  int32_t flags = described & STPMessageDescriptor::kExpectsReply ? STP_FLAG_WANTS_REPLY : STP_FLAG_ONE_WAY;
  if (described & STPMessageDescriptor::kAlwaysDeliver) flags |= STP_FLAG_URGENT;
  return {.index = request.index, .flags = flags, .retry = retry, .status = status};
}

void tellRouter(STPSpecClass& plugin, Request request, bool wait, RetryHandler* retry, STPStatus* status,
                const auto&... fields) {
  postToPeer<BinaryEncoding>(plugin, requestFor(request, retry, status), wait, fields...);
}

void askRouter(STPSpecClass& plugin, Request request, RetryHandler* retry, STPStatus* status,
               const auto&... fields) {
  callPeer<BinaryEncoding>(plugin, requestFor(request, retry, status), fields...);
}

}  // namespace

void ServiceRouter_plugin_Impl::send_ConnectionAcceptedEvent(int serviceRN, int remoteRN, bool accept,
                                                             bool wait, RetryHandler* retry,
                                                             STPStatus* status) {
  tellRouter(*this, "ConnectionAcceptedEvent", wait, retry, status, in("serviceRN", serviceRN),
             in("remoteRN", remoteRN), in("accept", accept));
}

void ServiceRouter_plugin_Impl::send_DebugPlugin(const char* plugin_name, bool do_debug, const char* debugger,
                                                 const char* debugger_opts, SRStringArray debug_format,
                                                 bool wait, RetryHandler* retry, STPStatus* status) {
  tellRouter(*this, "DebugPlugin", wait, retry, status, in("plugin_name", plugin_name),
             in("do_debug", do_debug), in("debugger", debugger), in("debugger_opts", debugger_opts),
             in("debug_format", debug_format));
}

void ServiceRouter_plugin_Impl::send_DropServiceConnection(int localRN, int serviceRN, bool wait,
                                                           RetryHandler* retry, STPStatus* status) {
  tellRouter(*this, "DropServiceConnection", wait, retry, status, in("localRN", localRN),
             in("serviceRN", serviceRN));
}

void ServiceRouter_plugin_Impl::send_DumpPluginLog(int plugin_id, const char* reason, bool trace,
                                                   const char* trace_filename, const char* history_dir,
                                                   uint64_t history_buf_size, bool wait, RetryHandler* retry,
                                                   STPStatus* status) {
  tellRouter(*this, "DumpPluginLog", wait, retry, status, in("plugin_id", plugin_id), in("reason", reason),
             in("trace", trace), in("trace_filename", trace_filename), in("history_dir", history_dir),
             in("history_buf_size", history_buf_size));
}

void ServiceRouter_plugin_Impl::send_LogMessageEvent(const char* message, bool wait, RetryHandler* retry,
                                                     STPStatus* status) {
  tellRouter(*this, "LogMessageEvent", wait, retry, status, in("message", message));
}

void ServiceRouter_plugin_Impl::send_PersistentService(bool persistent, bool wait, RetryHandler* retry,
                                                       STPStatus* status) {
  tellRouter(*this, "PersistentService", wait, retry, status, in("persistent", persistent));
}

void ServiceRouter_plugin_Impl::send_RegisterServiceList(SRStringArray name_list, bool wait,
                                                         RetryHandler* retry, STPStatus* status) {
  tellRouter(*this, "RegisterServiceList", wait, retry, status, in("name_list", name_list));
}

void ServiceRouter_plugin_Impl::send_ReleaseRN(int rn, bool wait, RetryHandler* retry, STPStatus* status) {
  tellRouter(*this, "ReleaseRN", wait, retry, status, in("rn", rn));
}

void ServiceRouter_plugin_Impl::send_RequestLocation(bool wait, RetryHandler* retry, STPStatus* status) {
  tellRouter(*this, "RequestLocation", wait, retry, status);
}

void ServiceRouter_plugin_Impl::send_RequestPluginConnect(const char* host, int port, int cookie, bool wait,
                                                          RetryHandler* retry, STPStatus* status) {
  tellRouter(*this, "RequestPluginConnect", wait, retry, status, in("host", host), in("port", port),
             in("cookie", cookie));
}

void ServiceRouter_plugin_Impl::send_RequestPluginIdForService(int cookie, const char* serviceName,
                                                               const char* working_dir,
                                                               bool startup_if_not_running, bool wait,
                                                               RetryHandler* retry, STPStatus* status) {
  tellRouter(*this, "RequestPluginIdForService", wait, retry, status, in("cookie", cookie),
             in("serviceName", serviceName), in("working_dir", FileNameField{working_dir}),
             in("startup_if_not_running", startup_if_not_running));
}

void ServiceRouter_plugin_Impl::send_RequestPluginLaunch(SRStringArray argv, int cookie, bool client_start,
                                                         const char* working_dir, bool wait,
                                                         RetryHandler* retry, STPStatus* status) {
  tellRouter(*this, "RequestPluginLaunch", wait, retry, status, in("argv", argv), in("cookie", cookie),
             in("client_start", client_start), in("working_dir", FileNameField{working_dir}));
}

void ServiceRouter_plugin_Impl::send_RequestServiceConnection(
    const char* serviceName, int providingPluginID, SRStringArray name_value_pairs, const char* working_dir,
    bool local_only, int client_cookie, bool no_reuse, bool client_start, bool direct_connect,
    int direct_connect_port, bool wait, RetryHandler* retry, STPStatus* status) {
  tellRouter(*this, "RequestServiceConnection", wait, retry, status, in("serviceName", serviceName),
             in("providingPluginID", providingPluginID), in("name_value_pairs", name_value_pairs),
             in("working_dir", FileNameField{working_dir}), in("local_only", local_only),
             in("client_cookie", client_cookie), in("no_reuse", no_reuse), in("client_start", client_start),
             in("direct_connect", direct_connect), in("direct_connect_port", direct_connect_port));
}

void ServiceRouter_plugin_Impl::send_RequestServiceRouterDisconnect(bool wait, RetryHandler* retry,
                                                                    STPStatus* status) {
  tellRouter(*this, "RequestServiceRouterDisconnect", wait, retry, status);
}

void ServiceRouter_plugin_Impl::send_RequestValueOfNameOnPlugin(int plugin_id, const char* name, bool wait,
                                                                RetryHandler* retry, STPStatus* status) {
  tellRouter(*this, "RequestValueOfNameOnPlugin", wait, retry, status, in("plugin_id", plugin_id),
             in("name", name));
}

void ServiceRouter_plugin_Impl::send_ReserveRNBlock(int count, bool wait, RetryHandler* retry,
                                                    STPStatus* status) {
  tellRouter(*this, "ReserveRNBlock", wait, retry, status, in("count", count));
}

void ServiceRouter_plugin_Impl::send_SetEnvironmentVariable(const char* variable, const char* value,
                                                            bool wait, RetryHandler* retry,
                                                            STPStatus* status) {
  tellRouter(*this, "SetEnvironmentVariable", wait, retry, status, in("variable", variable),
             in("value", value));
}

void ServiceRouter_plugin_Impl::send_SetWorkingDir(const char* working_dir, bool wait, RetryHandler* retry,
                                                   STPStatus* status) {
  tellRouter(*this, "SetWorkingDir", wait, retry, status, in("working_dir", FileNameField{working_dir}));
}

void ServiceRouter_plugin_Impl::send_ShutdownNow(const char* shutdown_message, bool wait, RetryHandler* retry,
                                                 STPStatus* status) {
  tellRouter(*this, "ShutdownNow", wait, retry, status, in("shutdown_message", shutdown_message));
}

void ServiceRouter_plugin_Impl::send_StartPluginEvent(int cookie, bool success, const char* error_message,
                                                      bool wait, RetryHandler* retry, STPStatus* status) {
  tellRouter(*this, "StartPluginEvent", wait, retry, status, in("cookie", cookie), in("success", success),
             in("error_message", error_message));
}

void ServiceRouter_plugin_Impl::send_ValueOfNameOnPluginResponseEvent(int requesting_plugin_id, int plugin_id,
                                                                      const char* name, const char* value,
                                                                      bool wait, RetryHandler* retry,
                                                                      STPStatus* status) {
  tellRouter(*this, "ValueOfNameOnPluginResponseEvent", wait, retry, status,
             in("requesting_plugin_id", requesting_plugin_id), in("plugin_id", plugin_id), in("name", name),
             in("value", value));
}

void ServiceRouter_plugin_Impl::send_GetConnectedPluginInfo(ConnectedPluginInfoList* plugin_info,
                                                            RetryHandler* retry, STPStatus* status) {
  askRouter(*this, "GetConnectedPluginInfo", retry, status, out("plugin_info", plugin_info));
}

void ServiceRouter_plugin_Impl::send_GetEnvironmentVariable(const char* variable, char** value,
                                                            RetryHandler* retry, STPStatus* status) {
  askRouter(*this, "GetEnvironmentVariable", retry, status, in("variable", variable), out("value", value));
}

void ServiceRouter_plugin_Impl::send_NumPersistentServices(int* num_persistent, int* num_total,
                                                           RetryHandler* retry, STPStatus* status) {
  askRouter(*this, "NumPersistentServices", retry, status, out("num_persistent", num_persistent),
            out("num_total", num_total));
}
