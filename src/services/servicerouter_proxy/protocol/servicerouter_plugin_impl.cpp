/*
 * Turns incoming router events into calls of the plugin's virtual handlers. The constructor gives
 * the base class the field names and both message tables, and a binary message then arrives with
 * an id that is an index into the event table. The switch picks the handler by that id, and the
 * call object decodes the named fields and passes them on. Names, schema and handler signature
 * have to change together.
 */
#include "servicerouter_proxy/protocol/servicerouter_plugin_impl.h"

#include "servicerouter_proxy/protocol/router_schema.h"
#include "stp_transport/endpoint/binary_fields.h"
#include "stp_transport/endpoint/field_calls.h"

namespace {

// Case labels must be constants, so the name is turned into its index at compile time. Reordering
// the table therefore needs no change in the switch.
constexpr int32_t eventId(MessageOf<kRouterEvents> event) { return event.index; }

}  // namespace

// The tables are named from the plugin's end: it receives the events and sends the requests.
ServiceRouter_plugin_Impl::ServiceRouter_plugin_Impl()
    : STPSpecClass({.groupName = "ServiceRouter",
                    .side = "plugin",
                    .vstamp = "1",
                    .tagNames = kRouterFieldNames,
                    .receiveTable = kRouterEvents,
                    .sendTable = kRouterRequests}) {}

void ServiceRouter_plugin_Impl::handleBinaryMessage(STPMessage& message, STPMessage* /*reply*/, int32_t id) {
  using Plugin = ServiceRouter_plugin_Impl;
  // There is no reply to fill, because every message in kRouterEvents is one-way.
  const IncomingCall<BinaryEncoding> call(*this, id, message, nullptr);
  switch (id) {
    case eventId("ConnectionDroppedEvent"):
      // Field names stand in the order of the handler's parameters. Here both are ints, so their
      // types would not show a swap.
      return call.serve(&Plugin::msg_ConnectionDroppedEvent, "serviceRN", "remoteRN");
    case eventId("ConnectionReplyEvent"):
      return call.serve(&Plugin::msg_ConnectionReplyEvent, "serviceName", "localRN", "wasFound",
                        "is_shared_object", "wasAccepted", "serviceRN", "plugin_id", "plugin_pid",
                        "shared_object_name", "client_cookie", "error_msg");
    case eventId("ConnectionRequestedEvent"):
      // A list counts as one field: name_value_pairs stands for its count and data together.
      return call.serve(&Plugin::msg_ConnectionRequestedEvent, "requesting_plugin_id",
                        "requesting_plugin_pid", "serviceRN", "remoteRN", "name_value_pairs",
                        "direct_connect", "direct_connect_port", "direct_connect_addr");
    case eventId("ForwardedRequestValueOfNameOnPlugin"):
      return call.serve(&Plugin::msg_ForwardedRequestValueOfNameOnPlugin, "requesting_plugin_id",
                        "my_plugin_id", "name");
    case eventId("LocationEvent"):
      return call.serve(&Plugin::msg_LocationEvent, "hostname", "port");
    case eventId("PluginConnectedEvent"):
      return call.serve(&Plugin::msg_PluginConnectedEvent, "cookie", "pluginID", "errors");
    case eventId("PluginId"):
      return call.serve(&Plugin::msg_PluginId, "plugin_id");
    case eventId("PluginIdForServiceReplyEvent"):
      return call.serve(&Plugin::msg_PluginIdForServiceReplyEvent, "cookie", "service_name", "plugin_id",
                        "found");
    case eventId("RNBlockReservedEvent"):
      return call.serve(&Plugin::msg_RNBlockReservedEvent, "rn_list");
    case eventId("RequestLogDump"):
      return call.serve(&Plugin::msg_RequestLogDump, "reason", "trace", "trace_filename", "history_dir",
                        "history_buf_size");
    case eventId("ShutdownNowEvent"):
      return call.serve(&Plugin::msg_ShutdownNowEvent, "shutdown_message");
    case eventId("StartLogging"):
      return call.serve(&Plugin::msg_StartLogging, "log_full_message");
    case eventId("StartPlugin"):
      return call.serve(&Plugin::msg_StartPlugin, "args", "cookie", "working_dir", "envs");
    case eventId("ValueOfNameOnPluginEvent"):
      return call.serve(&Plugin::msg_ValueOfNameOnPluginEvent, "plugin_id", "name", "value");
    default:
      // An unknown id runs no handler and is not treated as an error towards the caller.
      logLine(/*sending=*/false, "RECV: ServiceRouter_plugin_Impl: Received unknown message ID: %d\n", id);
  }
}
