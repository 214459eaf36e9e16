// The field names and the two message tables of the ServiceRouter protocol. A schema lists the fields in
// the order in which they are written; those of a reply stand behind "|".
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

#include "stp_transport/endpoint/message_table.h"

// A field's id is its index.
inline constexpr const char* kRouterFieldNames[] = {
    // clang-format off
    "_exec", "_onSameHostAsCaller", "_persistent", "_pid", "_pluginID", "accept", "args", "argv",
    "client_cookie", "client_start", "cookie", "count", "data", "debug_format", "debugger", "debugger_opts",
    "direct_connect", "direct_connect_addr", "direct_connect_port", "do_debug", "envs", "error_message",
    "error_msg", "errors", "found", "history_buf_size", "history_dir", "host", "hostname", "is_shared_object",
    "localRN", "local_only", "log_full_message", "message", "my_plugin_id", "name", "name_list",
    "name_value_pairs", "no_reuse", "num_persistent", "num_total", "persistent", "pluginID", "plugin_id",
    "plugin_info", "plugin_name", "plugin_pid", "port", "providingPluginID", "reason", "remoteRN",
    "requesting_plugin_id", "requesting_plugin_pid", "rn", "rn_list", "serviceName", "serviceRN",
    "service_name", "shared_object_name", "shutdown_message", "startup_if_not_running", "success", "trace",
    "trace_filename", "value", "variable", "wasAccepted", "wasFound", "working_dir",
    // clang-format on
};
// Order goes by byte value, so capitals come before '_' and '_' before small letters: "localRN"
// precedes "local_only" because 'R' is less than '_'. The string_view comparison is needed because
// comparing the const char* entries themselves would order addresses, not texts. A new name goes
// to its sorted place, not to the end, and raises the id of every name behind it: one put directly
// before "accept" moves "accept" from 5 to 6. Code should therefore reach a field by name and not
// keep its number. The check covers order alone, and equal neighbours pass it.
static_assert(std::ranges::is_sorted(kRouterFieldNames, std::less<std::string_view>()));

// For messages whose schema has no "|", because nothing comes back in the same exchange. An
// outcome has to travel as a message of its own, which is why "RequestPluginConnect" and
// "PluginConnectedEvent" both carry a cookie. A list in such a schema writes its count before its
// data, since the data's length refers to it: with two names, "RegisterServiceList" carries the
// count 2 and then two texts.
constexpr int32_t kRouterOneWay = STPMessageDescriptor::kOneWay;
// For messages whose schema has a "|". The flag and the bar belong together, so a request that
// gains a reply needs both. The part before the bar may be empty: "NumPersistentServices" starts
// with "|", so it sends no fields and gets num_persistent and num_total back.
constexpr int32_t kRouterQuery = STPMessageDescriptor::kExpectsReply;
// The OR adds the delivery flag and keeps the message one-way. Each entry of kRouterEvents has
// this kind, so a new event should take it too. Among the requests only "DumpPluginLog" does,
// whose fields are those of "RequestLogDump" with a plugin_id in front.
constexpr int32_t kRouterUrgentOneWay = kRouterOneWay | STPMessageDescriptor::kAlwaysDeliver;
// A query that also has the delivery flag. "GetEnvironmentVariable" is its one user: variable goes
// out, value comes back. The other two queries, "GetConnectedPluginInfo" and
// "NumPersistentServices", do without the flag.
constexpr int32_t kRouterUrgentQuery = kRouterQuery | STPMessageDescriptor::kAlwaysDeliver;

// What the router tells a plugin.
inline constexpr auto kRouterEvents = messageTable({
    {"ConnectionDroppedEvent", "serviceRN:%u4% remoteRN:%u4% ", kRouterUrgentOneWay},
    {"ConnectionReplyEvent",
     "serviceName:%str% localRN:%u4% wasFound:%u1% is_shared_object:%u1% wasAccepted:%u1% serviceRN:%u4% "
     "plugin_id:%u4% plugin_pid:%u4% shared_object_name:%fn% client_cookie:%u4% error_msg:%str% ",
     kRouterUrgentOneWay},
    {"ConnectionRequestedEvent",
     "requesting_plugin_id:%u4% requesting_plugin_pid:%u4% serviceRN:%u4% remoteRN:%u4% "
     "name_value_pairs:{count:%u4% data:*(count)[%str%] } direct_connect:%u1% direct_connect_port:%u4% "
     "direct_connect_addr:%str% ",
     kRouterUrgentOneWay},
    {"ForwardedRequestValueOfNameOnPlugin", "requesting_plugin_id:%u4% my_plugin_id:%u4% name:%str% ",
     kRouterUrgentOneWay},
    {"LocationEvent", "hostname:%str% port:%u4% ", kRouterUrgentOneWay},
    {"PluginConnectedEvent", "cookie:%u4% pluginID:%u4% errors:%str% ", kRouterUrgentOneWay},
    {"PluginId", "plugin_id:%u4% ", kRouterUrgentOneWay},
    {"PluginIdForServiceReplyEvent", "cookie:%u4% service_name:%str% plugin_id:%u4% found:%u1% ",
     kRouterUrgentOneWay},
    {"RNBlockReservedEvent", "rn_list:{count:%u4% data:%dar%(count, %u4%) } ", kRouterUrgentOneWay},
    {"RequestLogDump",
     "reason:%str% trace:%u1% trace_filename:%str% history_dir:%str% history_buf_size:%u8% ",
     kRouterUrgentOneWay},
    {"ShutdownNowEvent", "shutdown_message:%str% ", kRouterUrgentOneWay},
    {"StartLogging", "log_full_message:%u1% ", kRouterUrgentOneWay},
    {"StartPlugin",
     "args:{count:%u4% data:*(count)[%str%] } cookie:%u4% working_dir:%fn% envs:{count:%u4% "
     "data:*(count)[%str%] } ",
     kRouterUrgentOneWay},
    {"ValueOfNameOnPluginEvent", "plugin_id:%u4% name:%str% value:%str% ", kRouterUrgentOneWay},
});

// What a plugin tells or asks the router.
inline constexpr auto kRouterRequests = messageTable({
    {"ConnectionAcceptedEvent", "serviceRN:%u4% remoteRN:%u4% accept:%u1% ", kRouterOneWay},
    {"DebugPlugin",
     "plugin_name:%str% do_debug:%u1% debugger:%str% debugger_opts:%str% debug_format:{count:%u4% "
     "data:*(count)[%str%] } ",
     kRouterOneWay},
    {"DropServiceConnection", "localRN:%u4% serviceRN:%u4% ", kRouterOneWay},
    {"DumpPluginLog",
     "plugin_id:%u4% reason:%str% trace:%u1% trace_filename:%str% history_dir:%str% history_buf_size:%u8% ",
     kRouterUrgentOneWay},
    {"GetConnectedPluginInfo",
     "| plugin_info:{count:%u4% data:*(count)[{_persistent:%u1% _exec:%str% _pid:%u4% _pluginID:%u4% "
     "_onSameHostAsCaller:%u1% }] } ",
     kRouterQuery},
    {"GetEnvironmentVariable", "variable:%str% | value:%str% ", kRouterUrgentQuery},
    {"LogMessageEvent", "message:%str% ", kRouterOneWay},
    {"NumPersistentServices", "| num_persistent:%u4% num_total:%u4% ", kRouterQuery},
    {"PersistentService", "persistent:%u1% ", kRouterOneWay},
    {"RegisterServiceList", "name_list:{count:%u4% data:*(count)[%str%] } ", kRouterOneWay},
    {"ReleaseRN", "rn:%u4% ", kRouterOneWay},
    {"RequestLocation", "", kRouterOneWay},
    {"RequestPluginConnect", "host:%str% port:%u4% cookie:%u4% ", kRouterOneWay},
    {"RequestPluginIdForService",
     "cookie:%u4% serviceName:%str% working_dir:%fn% startup_if_not_running:%u1% ", kRouterOneWay},
    {"RequestPluginLaunch",
     "argv:{count:%u4% data:*(count)[%str%] } cookie:%u4% client_start:%u1% working_dir:%fn% ",
     kRouterOneWay},
    {"RequestServiceConnection",
     "serviceName:%str% providingPluginID:%u4% name_value_pairs:{count:%u4% data:*(count)[%str%] } "
     "working_dir:%fn% local_only:%u1% client_cookie:%u4% no_reuse:%u1% client_start:%u1% "
     "direct_connect:%u1% direct_connect_port:%u4% ",
     kRouterOneWay},
    {"RequestServiceRouterDisconnect", "", kRouterOneWay},
    {"RequestValueOfNameOnPlugin", "plugin_id:%u4% name:%str% ", kRouterOneWay},
    {"ReserveRNBlock", "count:%u4% ", kRouterOneWay},
    {"SetEnvironmentVariable", "variable:%str% value:%str% ", kRouterOneWay},
    {"SetWorkingDir", "working_dir:%fn% ", kRouterOneWay},
    {"ShutdownNow", "shutdown_message:%str% ", kRouterOneWay},
    {"StartPluginEvent", "cookie:%u4% success:%u1% error_message:%str% ", kRouterOneWay},
    {"ValueOfNameOnPluginResponseEvent", "requesting_plugin_id:%u4% plugin_id:%u4% name:%str% value:%str% ",
     kRouterOneWay},
});
