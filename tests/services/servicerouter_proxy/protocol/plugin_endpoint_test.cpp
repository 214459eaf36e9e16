/*
 * Drives a plugin's end of the connection from a scripted router and checks both directions: the
 * bytes the plugin sends, and the handler calls that the router's packets lead to. The fixture
 * joins the two over one transport and lets the router negotiate first, because the two sides
 * number fields and messages differently. Outgoing messages are read back through RouterMessage;
 * incoming ones are built by encodeEvent or by hand and end up in the calls of RecordingPlugin. A
 * question needs its reply while the call is still running, so answerWith has to come before it.
 */
#include <gmock/gmock.h>

#include <functional>
#include <random>
#include <regex>

#include "recording_plugin.h"
#include "router_wire.h"
#include "support/allocation_tracker.h"
#include "support/direct_host.h"
#include "support/event_log_host.h"
#include "support/message_capture.h"
#include "support/owned_text.h"
#include "support/step_handler.h"
#include "support/stp_checks.h"
#include "support/transport_pair.h"
#include "support/wire_bytes.h"
#include "system/files/full_path.h"
#include "text/path.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// The fields stand in the order of the handler's parameters, since a test strips their names and
// compares the rest with the recorded call. 4294967298 is 2^32 + 2, so its halves 1 and 2 would
// show a lost or swapped word. Each event needs at least one field, because the damage test takes
// a position modulo the body's size.
const std::string kEvents[] = {
    "ConnectionDroppedEvent serviceRN=1 remoteRN=2",
    "ConnectionReplyEvent serviceName='s' localRN=1 wasFound=true is_shared_object=false wasAccepted=false "
    "serviceRN=2 plugin_id=3 plugin_pid=4 shared_object_name='so' client_cookie=5 error_msg='e'",
    "ConnectionRequestedEvent requesting_plugin_id=1 requesting_plugin_pid=2 serviceRN=3 remoteRN=4 "
    "name_value_pairs=['n' null ''] direct_connect=true direct_connect_port=5 direct_connect_addr='a'",
    "ForwardedRequestValueOfNameOnPlugin requesting_plugin_id=1 my_plugin_id=2 name='n'",
    "LocationEvent hostname='h' port=1",
    "PluginConnectedEvent cookie=1 pluginID=-1 errors='e'",
    "PluginId plugin_id=1",
    "PluginIdForServiceReplyEvent cookie=1 service_name='s' plugin_id=2 found=true",
    "RNBlockReservedEvent rn_list=<3 4 5>",
    "RequestLogDump reason='r' trace=true trace_filename='t' history_dir='h' history_buf_size=4294967298L",
    "ShutdownNowEvent shutdown_message='m'",
    "StartLogging log_full_message=true",
    "StartPlugin args=['a' 'b'] cookie=1 working_dir='w' envs=[]",
    "ValueOfNameOnPluginEvent plugin_id=1 name='n' value='v'",
};

class PluginEndpoint : public BalancedCallsTest {
 protected:
  // Both ends need the transport before the negotiation is sent, and the negotiation has to
  // precede all other messages, as it tells the plugin the router's ids: fields shifted by 3,
  // messages by 100.
  PluginEndpoint() {
    router.attach(*transport);
    plugin->setTransport(transport.get(), 2, 1, 0);
    router.send(routerNegotiation());
  }

  // Has the router answer each request with these fields.
  void answerWith(const std::string& fields) {
    // The fields are captured by copy because the handler runs after answerWith has returned. It
    // stays in force until onNotify is replaced.
    router.onNotify = [this, fields] {
      router.answerRequests([&](const Packet& request) {
        const RouterMessage message(request);
        asked.push_back(message.text + " flags=" + std::to_string(request.flags));
        return encodeFields(fields);
      });
    };
  }

  std::vector<std::string> logLines() const { return log.messages("STP__ServiceRouter [2,1]"); }

  DirectHost router;
  const RefPtr<STPTransport> transport = newTransport();
  const RefPtr<RecordingPlugin> plugin = RefPtr<RecordingPlugin>::adopt(new RecordingPlugin);
  std::vector<std::string> asked;
  EventLogHost log;
};

TEST_F(PluginEndpoint, TellsItsIdentityItsFieldsAndItsMessages) {
  plugin->sendNegotiate(true, nullptr, nullptr);
  // The plugin answers this request with the formats of its messages, which makes the second
  // packet.
  router.send(Packet{.type = 12, .id = 2, .flags = 0x1});
  const std::vector<Packet> packets = router.packets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_THAT(packets[0].text(), StartsWith("name:plugin vstamp:\"1\" flags:0x0 tags:(0x45 )[ _exec "
                                            "_onSameHostAsCaller _persistent _pid _pluginID accept args "));
  EXPECT_THAT(
      packets[0].text(),
      HasSubstr(" wasFound working_dir  ] msgs:(0xe )[ { id:0x0 name:ConnectionDroppedEvent flags:0x12  } "));
  EXPECT_THAT(packets[0].text(), HasSubstr("{ id:0xd name:ValueOfNameOnPluginEvent flags:0x12  }  ] "));
  EXPECT_THAT(
      packets[1].text(),
      HasSubstr("{ name:RNBlockReservedEvent fmt:\"rn_list:{count:%u4% data:%dar%(count, %u4%) } \""));

  // Zeros make the plugin fall back to its default numbers, 1 for itself and 2 for its peer, the
  // reverse of the fixture's.
  plugin->setTransport(transport.get(), 0, 0, 0);
  EXPECT_STREQ(plugin->displayName(), "STP__ServiceRouter [1,2]");
}

TEST_F(PluginEndpoint, WritesPlainMessagesAndTextListsByteForByte) {
  const char* names[] = {"flash", nullptr};
  plugin->send_ConnectionAcceptedEvent(7, 8, true, true, nullptr, nullptr);
  plugin->send_RegisterServiceList(borrowedTexts(names), true, nullptr, nullptr);
  plugin->send_RegisterServiceList({}, true, nullptr, nullptr);
  plugin->send_RequestLocation(true, nullptr, nullptr);
  const std::vector<Packet> packets = router.packets();
  ASSERT_EQ(packets.size(), 4u);
  const Packet& first = packets[0];
  EXPECT_THAT((std::vector{first.srcRN, first.dstRN, first.type, first.id}), ElementsAre(2, 1, 15, 100));
  // A tag is the field's id times 256 plus its format: 0x3824 is field 0x38 as a 32-bit number,
  // and 0x0521 is field 5 as a single byte, padded to a word. The last 0 ends the fields.
  EXPECT_EQ(first.body, words({0x3824, 7, 0x3224, 8, 0x0521, 1, 0}));
  // The record's 40 bytes are two counts of 8 bytes each, 16 for "flash", whose 6 bytes with the
  // terminator are padded to 8, and 8 for the null text, which has length 0.
  EXPECT_EQ(packets[1].body,
            words({0x2440, 40, 0x0b24, 2, 0x0b24, 2, 0x0c10, 6}) + "flash\0\0\0"s + words({0x0c10, 0, 0}));
  EXPECT_EQ(packets[2].body, words({0x2440, 16, 0x0b24, 0, 0x0b24, 0, 0}));
  EXPECT_EQ(packets[3].body, words({0}));
}

TEST_F(PluginEndpoint, ReadsHandWrittenBytesUnderTheRoutersIds) {
  // The port precedes the host name here, yet the handler gets them in its own order, as fields
  // are found by id. The text claims 3 bytes though the body ends after 2, without a terminator,
  // and must still read as 'pc'.
  router.send(Packet{.type = 15, .id = 4, .body = words({0x3224, 80, 0x1f10, 3}) + "pc"});
  router.send(Packet{.type = 15, .id = 8, .body = words({0x3940, 28, 0x0e24, 2, 0x0f50, 12, 2, 30, 31})});
  // 0x0e and 0x0b both mean the count, the first by the router's id and the second by the
  // plugin's. The fields left out reach the handler as 0, null and an empty list.
  router.send(
      Packet{.type = 15, .id = 12, .body = words({0x0940, 26, 0x0e24, 1, 0x0b24, 1, 0x0c10, 2}) + "a"});
  EXPECT_THAT(plugin->calls, ElementsAre("LocationEvent 'pc' 80", "RNBlockReservedEvent <30 31>",
                                         "StartPlugin ['a'] 0 null []"));
}

TEST_F(PluginEndpoint, EveryEventReachesItsHandlerWithItsFields) {
  const AllocationTracker allocations;
  for (const std::string& event : kEvents) {
    router.send(encodeEvent(event));
    // Removing each "name=" turns the notation into the recorder's, and the exchange empties calls
    // so that each event is judged alone.
    EXPECT_THAT(std::exchange(plugin->calls, {}),
                ElementsAre(std::regex_replace(event, std::regex("\\w+="), "")));
  }
  EXPECT_EQ(allocations.liveBlocks(), 0u);

  router.send(encodeEvent("ConnectionReplyEvent error_msg='e' is_shared_object=true"));
  EXPECT_THAT(plugin->calls, ElementsAre("ConnectionReplyEvent null 0 false true false 0 0 0 null 0 'e'"));
}

TEST_F(PluginEndpoint, AListHoldsOnlyTheElementsThatAreThere) {
  const AllocationTracker allocations;
  // Declared counts of 9 and 2000000000 yield the one text that is present, while a negative count
  // yields none although 'b' follows.
  router.send(encodeEvent(
      "StartPlugin args={count=9 #count=2000000000 #data='a'} cookie=4 envs={count=1 #count=-1 #data='b'}"));
  // The array is 8 bytes long, which holds its count and one number, so only 30 arrives.
  router.send(Packet{.type = 15, .id = 8, .body = words({0x3940, 24, 0x0e24, 9, 0x0f50, 8, 2000000000, 30})});
  router.send(encodeEvent("RNBlockReservedEvent rn_list={count=3}"));
  EXPECT_THAT(plugin->calls, ElementsAre("StartPlugin ['a'] 4 null []", "RNBlockReservedEvent <30>",
                                         "RNBlockReservedEvent <>"));
  // A buffer sized by the declared count would take gigabytes.
  EXPECT_LT(allocations.largestRequest(), 0x10000u);
}

TEST_F(PluginEndpoint, DamagedEventsAreStillHandled) {
  const MessageCapture warnings;
  const char telling[] = {0, 1, 0x0b, 0x0c, 0x10, 0x40, 0x50, 0x7f, '\x80', '\xff'};
  // The fixed seed gives the same damage in every run, so a failure can be repeated.
  std::mt19937 random(1);
  constexpr size_t kRounds = 3000;
  for (size_t round = 0; round < kRounds; ++round) {
    Packet packet = encodeEvent(kEvents[round % std::size(kEvents)]);
    // Only the body is damaged, in up to three places since positions may repeat. Type and id stay
    // intact, so each packet must still lead to exactly one handler call.
    for (int faults = 0; faults < 3; ++faults)
      packet.body[random() % packet.body.size()] = telling[random() % std::size(telling)];
    log.clear();
    router.send(packet);
  }
  EXPECT_EQ(plugin->calls.size(), kRounds);
}

TEST_F(PluginEndpoint, EveryOneWayMessageCarriesItsFields) {
  const char* texts[] = {"a", nullptr};
  const SRStringArray list = borrowedTexts(texts);
  // A relative directory goes out as a full path, so the expected text depends on where the test
  // runs.
  const std::string dir = "'" + take(gen_path_join(gen_getcwd(), "w")) + "'";
  // Sends one message with the given fields, in the order of the method's parameters. The false
  // after them only queues it, so nothing arrives until the router reads.
  const auto check = [&](const std::string& expected, auto send, auto... fields) {
    // Starts out as a failure, so that the success checked below proves that the call wrote its
    // result.
    STPStatus status{"untouched", STPCode::Failed};
    std::invoke(send, *plugin, fields..., false, nullptr, &status);
    EXPECT_EQ(describe(status), "0 ");
    EXPECT_EQ(router.received, "") << "it is only queued";
    router.read();
    const RouterMessage message(router.packets().at(0));
    EXPECT_EQ(message.text, expected);
    EXPECT_EQ(message.packet.flags, message.name == "DumpPluginLog" ? 0x22 : 0x2) << expected;
  };
  using P = ServiceRouter_plugin_Impl;
  check("ConnectionAcceptedEvent serviceRN=1 remoteRN=2 accept=true", &P::send_ConnectionAcceptedEvent, 1, 2,
        true);
  check("DebugPlugin plugin_name='p' do_debug=true debugger='d' debugger_opts=null debug_format=['a' null]",
        &P::send_DebugPlugin, "p", true, "d", nullptr, list);
  check("DropServiceConnection localRN=1 serviceRN=2", &P::send_DropServiceConnection, 1, 2);
  check(
      "DumpPluginLog plugin_id=1 reason='r' trace=true trace_filename='t' history_dir='h' "
      "history_buf_size=4294967298L",
      &P::send_DumpPluginLog, 1, "r", true, "t", "h", 0x100000002);
  check("LogMessageEvent message='m'", &P::send_LogMessageEvent, "m");
  check("PersistentService persistent=false", &P::send_PersistentService, false);
  check("RegisterServiceList name_list=['a' null]", &P::send_RegisterServiceList, list);
  check("ReleaseRN rn=1", &P::send_ReleaseRN, 1);
  check("RequestLocation", &P::send_RequestLocation);
  check("RequestPluginConnect host='h' port=1 cookie=2", &P::send_RequestPluginConnect, "h", 1, 2);
  check("RequestPluginIdForService cookie=1 serviceName='s' working_dir=" + dir +
            " startup_if_not_running=true",
        &P::send_RequestPluginIdForService, 1, "s", "w", true);
  check("RequestPluginLaunch argv=['a' null] cookie=1 client_start=true working_dir=" + dir,
        &P::send_RequestPluginLaunch, list, 1, true, "w");
  check(
      "RequestServiceConnection serviceName='s' providingPluginID=-1 name_value_pairs=['a' null] "
      "working_dir=" +
          dir +
          " local_only=true client_cookie=1 no_reuse=false client_start=true direct_connect=false "
          "direct_connect_port=2",
      &P::send_RequestServiceConnection, "s", -1, list, "w", true, 1, false, true, false, 2);
  check("RequestServiceRouterDisconnect", &P::send_RequestServiceRouterDisconnect);
  check("RequestValueOfNameOnPlugin plugin_id=1 name='n'", &P::send_RequestValueOfNameOnPlugin, 1, "n");
  check("ReserveRNBlock count=1", &P::send_ReserveRNBlock, 1);
  check("SetEnvironmentVariable variable='n' value=''", &P::send_SetEnvironmentVariable, "n", "");
  // The "x/.." cancels out, so the same full path is expected as for a plain "w".
  check("SetWorkingDir working_dir=" + dir, &P::send_SetWorkingDir, "x/../w");
  check("ShutdownNow shutdown_message='m'", &P::send_ShutdownNow, "m");
  check("StartPluginEvent cookie=1 success=false error_message='e'", &P::send_StartPluginEvent, 1, false,
        "e");
  check("ValueOfNameOnPluginResponseEvent requesting_plugin_id=1 plugin_id=2 name='n' value='v'",
        &P::send_ValueOfNameOnPluginResponseEvent, 1, 2, "n", "v");
}

TEST_F(PluginEndpoint, TheThreeQuestionsGetTheirReplies) {
  int persistent = 0, total = 0;
  answerWith("num_total=5 num_persistent=2");
  plugin->send_NumPersistentServices(&persistent, &total, nullptr, nullptr);
  EXPECT_EQ(std::pair(persistent, total), std::pair(2, 5));

  char* value = nullptr;
  answerWith("value='v'");
  plugin->send_GetEnvironmentVariable("A", &value, nullptr, nullptr);
  EXPECT_EQ(take(value), "v");
  // value still holds the pointer from the first answer, so the null below proves that a reply
  // without the field overwrites it.
  answerWith("");
  plugin->send_GetEnvironmentVariable("B", &value, nullptr, nullptr);
  EXPECT_EQ(value, nullptr);

  ConnectedPluginInfoList plugins;
  // The first record has a single field and the second has its fields out of order. Absent fields
  // come out as 0 or an empty text in the log.
  answerWith(
      "plugin_info=[{_pid=9} {_persistent=true _exec='x' _pid=17 _pluginID=3 _onSameHostAsCaller=true}]");
  plugin->send_GetConnectedPluginInfo(&plugins, nullptr, nullptr);
  ASSERT_EQ(plugins.count, 2);
  EXPECT_EQ(logLines().back(),
            "RECV: GetConnectedPluginInfo: plugin_info:{count:0x2 data:{_persistent:0x0 _exec:\"\" _pid:0x9 "
            "_pluginID:0x0 _onSameHostAsCaller:0x0}, {_persistent:0x1 _exec:\"x\" _pid:0x11 _pluginID:0x3 "
            "_onSameHostAsCaller:0x1}, }");
  // A reply with an empty list replaces the two entries, whereas a missing reply leaves the list
  // as it was.
  answerWith("plugin_info=[]");
  plugin->send_GetConnectedPluginInfo(&plugins, nullptr, nullptr);
  EXPECT_EQ(plugins.count, 0);

  // 33 is 0x21: the environment question carries the bit 0x20 besides the 1 that the other
  // questions have.
  EXPECT_THAT(asked,
              ElementsAre("NumPersistentServices flags=1", "GetEnvironmentVariable variable='A' flags=33",
                          "GetEnvironmentVariable variable='B' flags=33", "GetConnectedPluginInfo flags=1",
                          "GetConnectedPluginInfo flags=1"));
}

TEST_F(PluginEndpoint, WithoutAReplyNumbersAreClearedAndAListIsKept) {
  ConnectedPluginInfoList plugins;
  answerWith("plugin_info=[{_exec='x'}]");
  plugin->send_GetConnectedPluginInfo(&plugins, nullptr, nullptr);
  // From here on the router leaves requests unanswered, so the next question times out.
  router.onNotify = [] {};

  StepHandler retry;
  STPStatus status;
  plugin->send_GetConnectedPluginInfo(&plugins, &retry, &status);
  EXPECT_EQ(status.code, STPCode::TimedOut);
  ASSERT_EQ(plugins.count, 1);
  EXPECT_STREQ(plugins.data[0].exec, "x");

  int persistent = 1, total = 1;
  // A second negotiation that leaves the message out makes the question fail as unsupported
  // instead of timing out. The numbers start at 1 so that clearing them shows.
  router.send(routerNegotiation("NumPersistentServices"));
  plugin->send_NumPersistentServices(&persistent, &total, &retry, &status);
  EXPECT_EQ(status.code, STPCode::Unsupported);
  EXPECT_EQ(std::pair(persistent, total), std::pair(0, 0));
}

TEST_F(PluginEndpoint, LogsWhatItSendsAndReceives) {
  log.clear();
  const char* names[] = {"a", nullptr};
  // The log shows the directory as it was given, although the wire carries the full path, and a
  // null text looks like an empty one.
  plugin->send_RequestPluginLaunch(borrowedTexts(names), 16, true, "w", true, nullptr, nullptr);
  router.send(encodeEvent("RNBlockReservedEvent rn_list=<10 11>"));
  plugin->calls.clear();
  // The plugin's events have the ids 0 to 13, so 14 is the first that has no handler.
  router.send(Packet{.type = 15, .id = 14});
  EXPECT_THAT(plugin->calls, IsEmpty());
  EXPECT_THAT(logLines(), ElementsAre("SEND: RequestPluginLaunch: argv:{count:0x2 data:\"a\", \"\", }, "
                                      "cookie:0x10, client_start:0x1, working_dir:\"w\"",
                                      "RECV: RNBlockReservedEvent: rn_list:{count:0x2 data:0xa, 0xb, }",
                                      "RECV: ServiceRouter_plugin_Impl: Received unknown message ID: 14"));
}

}  // namespace
