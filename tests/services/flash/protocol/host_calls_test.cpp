#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/event_log.h"
#include "core/os.h"
#include "servicerouter_proxy/host_func_listener.h"
#include "services/flash/protocol/flash_fixture.h"
#include "services/flash/protocol/host_document.h"
#include "stp_transport/endpoint/endpoint_retry.h"
#include "stp_transport/transport/call_context.h"
#include "support/allocation_tracker.h"
#include "support/event_log_host.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

using Server = FlashDriver_server_Impl;

void fill(AgentRunRecord& agent, uint8_t /*position*/) { agent = {{1, 2}, {3, 4}, 5, {6, 7}, 8, 9, 10, 11}; }
using ::fill;

// Stands in for one parameter of a host function. An input is filled, and an output is added to `outputs`.
template <typename T>
struct Parameter {
  static constexpr bool kIsText = std::is_same_v<T, const char*>;
  static constexpr bool kIsOutput = std::is_pointer_v<T> && !std::is_const_v<std::remove_pointer_t<T>>;

  explicit Parameter(uint8_t position) {
    if constexpr (!kIsOutput) fill(value, position);
  }
  ~Parameter() { freeField(value); }

  T get() {
    if constexpr (std::is_pointer_v<T> && !kIsText) {
      return &value;
    } else {
      return value;
    }
  }

  void addTo(std::string& outputs) const {
    if constexpr (kIsOutput) outputs += (outputs.empty() ? "" : " ") + shown(value);
  }

  std::conditional_t<kIsText, char*, std::remove_const_t<std::remove_pointer_t<T>>> value{};
};

// Calls a host function and returns its outputs.
using Invoker = std::function<std::string(Server&, STPStatus*)>;

template <typename... Types>
Invoker invoker(void (Server::*function)(Types...)) {
  return [function](Server& server, STPStatus* status) {
    return [&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
      std::tuple<Parameter<std::tuple_element_t<kIndex, std::tuple<Types...>>>...> parameters(kIndex + 1 ...);
      (server.*function)(std::get<kIndex>(parameters).get()..., nullptr, status);
      std::string outputs;
      (std::get<kIndex>(parameters).addTo(outputs), ...);
      return outputs;
    }
    (std::make_index_sequence<sizeof...(Types) - 2>());
  };
}

struct HostCall {
  Invoker invoke;
  const char* request;
  const char* reply;
  const char* outputs;
};

// In the order of their ids.
const HostCall kHostCalls[] = {
    {invoker(&Server::send_bank_clear), "bank_clear bi:0xa00000001 ", "", ""},
    {invoker(&Server::send_block_erase_elapsed_s), "block_erase_elapsed_s bi:0xa00000001 block:0x2 ",
     "elapsed_s:0x3 ", "3"},
    {invoker(&Server::send_block_touched), "block_touched bi:0xa00000001 block:0x2 ", "touched:0x3 ", "3"},
    {invoker(&Server::send_f2_block_address), "f2_block_address bi:0xa00000001 block:0x2 ",
     "address:{ 0xb00000003  } ", "@b:3"},
    {invoker(&Server::send_f2_block_count), "f2_block_count bi:0xa00000001 ", "count:0x2 ", "2"},
    {invoker(&Server::send_f2_block_offset), "f2_block_offset bi:0xa00000001 block:0x2 ", "offset:0x3 ", "3"},
    {invoker(&Server::send_f2_block_size), "f2_block_size bi:0xa00000001 block:0x2 ", "size:0x3 ", "3"},
    {invoker(&Server::send_f2_block_valid), "f2_block_valid bi:0xa00000001 block:0x2 ", "valid:0x3 ", "3"},
    {invoker(&Server::send_f2_device_size), "f2_device_size bi:0xa00000001 ", "size:0x2 ", "2"},
    {invoker(&Server::send_get_agent_start_addr), "get_agent_start_addr ti:0xa00000001 ",
     "addr:{ 0xb00000002  } ", "@b:2"},
    {invoker(&Server::send_get_arch_info), "get_arch_info bi:0xa00000001 ",
     "arch_info:{ count:0x2 data:(0x2 )[ 0x2 0xffffffff  ]  } ", "[2,ffffffff]"},
    {invoker(&Server::send_get_base_address), "get_base_address bi:0xa00000001 ",
     "base_address:{ 0xb00000002  } ", "@b:2"},
    {invoker(&Server::send_get_bi), "get_bi ti:0xa00000001 bank:0x2 ", "bi:0xa00000003 ", "a00000003"},
    {invoker(&Server::send_get_blank_map), "get_blank_map bi:0xa00000001 block:0x2 ",
     "buffer:{ count:0x2 data:(0x2 )[ 0x3 0xff  ]  } bytes_copied:0x4 ", "[3,ff] 4"},
    {invoker(&Server::send_get_block_alignment), "get_block_alignment ti:0xa00000001 ",
     "block_alignment:0x2 ", "2"},
    {invoker(&Server::send_get_block_buffer), "get_block_buffer bi:0xa00000001 block:0x2 ",
     "buffer:{ count:0x2 data:(0x2 )[ 0x3 0xff  ]  } bytes_copied:0x4 ", "[3,ff] 4"},
    {invoker(&Server::send_get_block_erase_timeout_s), "get_block_erase_timeout_s bi:0xa00000001 ",
     "timeout_s:0x2 ", "2"},
    {invoker(&Server::send_get_chip_bits), "get_chip_bits bi:0xa00000001 ", "chip_bits:0x2 ", "2"},
    {invoker(&Server::send_get_cpu_string), "get_cpu_string ti:0xa00000001 ", "cpu_string:\"2\" ", "'2'"},
    {invoker(&Server::send_get_device_bits), "get_device_bits bi:0xa00000001 ", "device_bits:0x2 ", "2"},
    {invoker(&Server::send_get_page_bytes), "get_page_bytes bi:0xa00000001 block:0x2 ", "page_bytes:0x3 ",
     "3"},
    {invoker(&Server::send_get_target_ram_bytes), "get_target_ram_bytes ti:0xa00000001 ", "bytes:0x2 ", "2"},
    {invoker(&Server::send_get_ti), "get_ti bi:0xa00000001 ", "ti:0xa00000002 ", "a00000002"},
    {invoker(&Server::send_get_timed_block), "get_timed_block bi:0xa00000001 ", "block:0x2 ", "2"},
    {invoker(&Server::send_is_bank_setup), "is_bank_setup bi:0xa00000001 ", "setup:0x2 ", "2"},
    {invoker(&Server::send_is_big_endian), "is_big_endian ti:0xa00000001 ", "big_endian:0x2 ", "2"},
    {invoker(&Server::send_is_shadow_bank), "is_shadow_bank bi:0xa00000001 ", "shadow:0x2 ", "2"},
    {invoker(&Server::send_log_message), "log_message ti:0xa00000001 str:\"2\" ", "", ""},
    {invoker(&Server::send_mark_bank_setup), "mark_bank_setup bi:0xa00000001 ", "", ""},
    {invoker(&Server::send_print_string),
     "print_string ti:0xa00000001 bank:0x2 str:\"3\" error:0x4 verbose_only:0x5 ", "", ""},
    {invoker(&Server::send_set_arch_info),
     "set_arch_info bi:0xa00000001 arch_info:{ count:0x2 data:(0x2 )[ 0x2 0xffffffff  ]  } ", "", ""},
    {invoker(&Server::send_set_big_endian), "set_big_endian ti:0xa00000001 big_endian:0x2 ", "", ""},
    {invoker(&Server::send_set_block_buffer),
     "set_block_buffer bi:0xa00000001 block:0x2 buffer:{ count:0x2 data:(0x2 )[ 0x3 0xff  ]  } ",
     "bytes_copied:0x4 ", "4"},
    {invoker(&Server::send_set_block_erase_timeout_s),
     "set_block_erase_timeout_s bi:0xa00000001 timeout_s:0x2 ", "", ""},
    {invoker(&Server::send_set_device_ports),
     "set_device_ports bi:0xa00000001 device_width:0x2 chip_width:0x3 ", "", ""},
    {invoker(&Server::send_set_ebr),
     "set_ebr bi:0xa00000001 i:0x2 offset:0x3 first_block:0x4 block_count:0x5 block_size:0x6 valid:0x7 "
     "page_bytes:0x8 ",
     "", ""},
    {invoker(&Server::send_set_erased_val), "set_erased_val bi:0xa00000001 e_val:0x2 ", "", ""},
    {invoker(&Server::send_set_status_message), "set_status_message status:\"1\" ", "", ""},
    {invoker(&Server::send_start_block_timer), "start_block_timer bi:0xa00000001 block:0x2 ", "", ""},
    {invoker(&Server::send_svc_flash_version), "svc_flash_version ", "version:0x1 ", "1"},
    {invoker(&Server::send_target_clear_bp), "target_clear_bp ti:0xa00000001 bpid:0x2 ", "", ""},
    {invoker(&Server::send_target_pad_addr32), "target_pad_addr32 ti:0xa00000001 addr32:0x2 ",
     "address:{ 0xb00000003  } ", "@b:3"},
    {invoker(&Server::send_target_ptr_bits), "target_ptr_bits ti:0xa00000001 einfo_set:0x2 ",
     "einfo:{ id:0x3 str:\"e\"  } bits:0x4 ", "3/'e' 4"},
    {invoker(&Server::send_target_read),
     "target_read ti:0xa00000001 address:{ 0xb00000002  } bits:0x3 einfo_set:0x4 ",
     "einfo:{ id:0x5 str:\"e\"  } val:0xa00000006 ", "5/'e' a00000006"},
    {invoker(&Server::send_target_readarray8),
     "target_readarray8 ti:0xa00000001 address:{ 0xb00000002  } size:0x3 einfo_set:0x5 ",
     "data:{ count:0x2 data:(0x2 )[ 0x4 0xff  ]  } einfo:{ id:0x6 str:\"e\"  } ", "[4,ff] 6/'e'"},
    {invoker(&Server::send_target_regread), "target_regread ti:0xa00000001 regname:\"2\" einfo_set:0x3 ",
     "einfo:{ id:0x4 str:\"e\"  } val:0xa00000005 ", "4/'e' a00000005"},
    {invoker(&Server::send_target_regwrite),
     "target_regwrite ti:0xa00000001 regname:\"2\" data:0xa00000003 is_addr:0x4 einfo_set:0x5 ",
     "einfo:{ id:0x6 str:\"e\"  } ", "6/'e'"},
    {invoker(&Server::send_target_run),
     "target_run ti:0xa00000001 agent:{ start_addr:{ 0x200000001  } finish_addr:{ 0x400000003  } "
     "agent_size:0x5 safe_begin:{ 0x700000006  } safe_length:0x8 wait_cycle_begin_off:0x9 "
     "wait_cycle_size:0xa timeout_ms:0xb  } einfo_set:0x3 ",
     "einfo:{ id:0x4 str:\"e\"  } ", "4/'e'"},
    {invoker(&Server::send_target_set_bp),
     "target_set_bp ti:0xa00000001 address:{ 0xb00000002  } bits:0x3 einfo_set:0x4 ",
     "einfo:{ id:0x5 str:\"e\"  } id:0x6 ", "5/'e' 6"},
    {invoker(&Server::send_target_write),
     "target_write ti:0xa00000001 address:{ 0xb00000002  } bits:0x3 data:0xa00000004 einfo_set:0x5 ",
     "einfo:{ id:0x6 str:\"e\"  } ", "6/'e'"},
    {invoker(&Server::send_target_writearray16),
     "target_writearray16 ti:0xa00000001 address:{ 0xb00000002  } data:{ count:0x2 data:(0x2 )[ 0x3 0xffff  "
     "]  } instructions:0x4 blockwrite:0x5 einfo_set:0x6 ",
     "einfo:{ id:0x7 str:\"e\"  } ", "7/'e'"},
    {invoker(&Server::send_target_writearray32),
     "target_writearray32 ti:0xa00000001 address:{ 0xb00000002  } data:{ count:0x2 data:(0x2 )[ 0x3 "
     "0xffffffff  ]  } instructions:0x4 blockwrite:0x5 einfo_set:0x6 ",
     "einfo:{ id:0x7 str:\"e\"  } ", "7/'e'"},
    {invoker(&Server::send_target_writearray8),
     "target_writearray8 ti:0xa00000001 address:{ 0xb00000002  } data:{ count:0x2 data:(0x2 )[ 0x3 0xff  ]  "
     "} instructions:0x4 blockwrite:0x5 einfo_set:0x6 ",
     "einfo:{ id:0x7 str:\"e\"  } ", "7/'e'"},
    {invoker(&Server::send_unlock_blocks_enabled), "unlock_blocks_enabled bi:0xa00000001 ", "unlock:0x2 ",
     "2"},
};

// The texts of the records, and "<exit>" for each scope's exit.
std::vector<std::string> storyOf(const EventLogHost& events) {
  std::vector<std::string> story;
  for (const LogRecord& record : events.records()) {
    if (record.type == PELMAR_RECORD_SCOPE_EXIT)
      story.emplace_back("<exit>");
    else if (!record.text.empty())
      story.push_back(record.text);
  }
  return story;
}

class HostCalls : public FlashFixture {
 protected:
  // Runs `calls` inside an operation, which must then be answered as if nothing had happened.
  void insideAnOperation(std::function<void()> calls) {
    driver->inside = std::move(calls);
    EXPECT_EQ(ask("get_detect_rank "), "rank:0x1 ");
    EXPECT_EQ(messageDepth(), 0);
    EXPECT_EQ(pelmar_stack_scope.depth, 0u);
    EXPECT_EQ(driver->callDepth(), 0);
    EXPECT_EQ(driver->getNumRefs(), 1);
  }

  // Returns the outputs, which hold other values before the call.
  std::string readTarget(RetryHandler* retry = nullptr) {
    char stale[] = "stale";
    EInfoRecord error{9, stale};
    uint64_t value = 9;
    insideAnOperation([&] { driver->send_target_read(5, {0x20, 1}, 32, 1, &error, &value, retry, &status); });
    const ScopeExit release([&] { error.free(); });
    return shown(error) + " " + shown(value);
  }

  STPStatus status;
};

}  // namespace

TEST_F(HostCalls, EachSendsItsInputsAndTakesItsOutputs) {
  negotiate();
  const AllocationTracker tracker;
  int32_t id = kFirstHostId;
  for (const HostCall& call : kHostCalls) {
    SCOPED_TRACE(call.request);
    answer = call.reply;
    insideAnOperation([&] { EXPECT_EQ(call.invoke(*driver, &status), call.outputs); });
    EXPECT_TRUE(status.ok());
    ASSERT_EQ(received.size(), 2u);
    const Packet& request = received[0];
    EXPECT_EQ(request.text(), call.request);
    EXPECT_EQ(request.id, id++);
    EXPECT_EQ(request.type, 14);
    EXPECT_EQ(request.flags, 0x41);
  }
  EXPECT_EQ(id, kFirstHostId + 54);
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

TEST_F(HostCalls, AreTracedAndLogged) {
  negotiate();
  answer = "einfo:{ id:-1 str:null } val:0x100000002 ";
  const EventLogHost events;
  EXPECT_EQ(readTarget(), "ffffffff/null 100000002");
  driver->send_bank_clear(1, nullptr, nullptr);
  answer = "";
  EInfoRecord error;
  driver->send_target_write(5, {0x20, 1}, 32, 7, 1, &error, nullptr, nullptr);
  error.free();

  EXPECT_THAT(
      storyOf(events),
      ElementsAre("FlashDriver[2,1]::msg_get_detect_rank",
                  "RECV: get_detect_rank: ", "FlashDriver[2,1]::send_target_read",
                  "SEND: target_read: ti:0x5, address:0000000100000020, bits:0x20, einfo_set:0x1", "<exit>",
                  R"(RECV: target_read: einfo:{id:0xffffffff str:""}, val:0x100000002)",
                  "REPLY: get_detect_rank: rank:0x1", "<exit>", "FlashDriver[2,1]::send_bank_clear",
                  "SEND: bank_clear: bi:0x1", "<exit>",
                  "RECV: bank_clear: ", "FlashDriver[2,1]::send_target_write",
                  "SEND: target_write: ti:0x5, address:0000000100000020, bits:0x20, data:0x7, einfo_set:0x1",
                  "<exit>", R"(RECV: target_write: einfo:{id:0x0 str:""})"));
}

TEST_F(HostCalls, AnAnswerQueuedWithoutANotifyIsReadInOneRunOfTheEventLoop) {
  negotiate();
  host.onNotify = [this] {
    host.read();
    for (const Packet& packet : host.packets()) host.queue(packet.reply(""));
  };
  const HostFuncListener listener({}, transport.get());
  const EventLogHost events;
  driver->send_bank_clear(1, nullptr, &status);
  EXPECT_TRUE(status.ok());
  EXPECT_THAT(storyOf(events), ElementsAre("FlashDriver[2,1]::send_bank_clear", "SEND: bank_clear: bi:0x1",
                                           "void IdleNotifier::notifyIdle(bool)", "<exit>",
                                           "void IdleNotifier::notifyTimers(bool)", "<exit>",
                                           "void IdleNotifier::notifySocketActivity(signed int, bool, bool)",
                                           "<exit>", "<exit>", "RECV: bank_clear: "));
}

TEST_F(HostCalls, AReplyIsReadAtTheOutputsWidthsAndMayLackOrOverstateThings) {
  negotiate();
  answer = "count:0x12345 buffer:{ count:0x7fffffff data:(0x7fffffff )[ 0x101 2 ] } einfo:{ str:\"open";
  EXPECT_EQ(invoker(&Server::send_f2_block_count)(*driver, nullptr), "2345");
  EXPECT_EQ(invoker(&Server::send_get_block_buffer)(*driver, nullptr), "[1,2] 0");
  EXPECT_EQ(invoker(&Server::send_get_cpu_string)(*driver, nullptr), "null");
  EXPECT_EQ(readTarget(), "0/'open' 0");
}

TEST_F(HostCalls, ALargeRequestLeavesItsMemoryToTheNextAndNoneOfItsBytes) {
  negotiate();
  answer = "";
  std::vector<uint8_t> bytes(0x10000, 0xAB);
  const ByteArrayRecord block{0x10000, bytes.data()};
  uint32_t copied = 0;
  driver->send_set_block_buffer(1, 2, &block, &copied, nullptr, nullptr);

  const AllocationTracker tracker;
  driver->send_bank_clear(1, nullptr, nullptr);
  driver->send_set_block_buffer(1, 2, &block, &copied, nullptr, nullptr);
  EXPECT_LT(tracker.largestRequest(), 1000u);
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[1].body, "bank_clear bi:0x000000001 " + std::string(6, '\0'));
  EXPECT_TRUE(received[2].body == received[0].body);
}

TEST_F(HostCalls, AHostThatAnswersOnlyFromItsDriveFunctionIsReached) {
  negotiate();
  answer = "val:0x7 ";
  host.onNotify = [] {};
  static std::function<void()> onDrive;
  onDrive = [this, drives = 0]() mutable {
    if (++drives == 3) readAndAnswer();
  };
  const HostFuncListener listener({[](int32_t) { onDrive(); }, 0}, transport.get());
  EXPECT_EQ(readTarget(), "0/null 7");
  EXPECT_TRUE(status.ok());
}

TEST_F(HostCalls, AreRefusedBeforeNegotiationAndWhereTheHostDoesNotListThem) {
  const EventLogHost events;
  EXPECT_EQ(readTarget(), "0/null 0");
  EXPECT_EQ(status.code, STPCode::WrongState);

  negotiate("target_read");
  EXPECT_EQ(readTarget(), "0/null 0");
  EXPECT_EQ(status.code, STPCode::Unsupported);
  EXPECT_EQ(received.size(), 1u);
  EXPECT_THAT(events.messages(kChannel),
              testing::Contains(
                  "SEND FAILED: target_read ([send]: sending a message the other side does not support)"));
  for (const LogRecord& record : events.records())
    EXPECT_NE(record.text, "FlashDriver[2,1]::send_target_read");
}

TEST_F(HostCalls, AHostThatNeverAnswersGivesATimeOut) {
  negotiate();
  EXPECT_EQ(driver->retryHandler()->getLimitMs(), 10000);
  driver->retryHandler()->setLimitMs(30);
  EXPECT_EQ(readTarget(), "0/null 0");
  EXPECT_EQ(status.code, STPCode::TimedOut);

  IdleConnRetryHandler own(driver.get(), 30, 5);
  driver->retryHandler()->setLimitMs(RetryHandler::kNoLimit);
  gadr address{1, 2};
  insideAnOperation([&] { driver->send_get_base_address(1, &address, &own, nullptr); });
  EXPECT_EQ(shown(address), "@2:1");

  answer = "val:0x7 ";
  EXPECT_EQ(readTarget(), "0/null 7");
}

TEST_F(HostCalls, TheHostDocumentShowsEachWithItsRequestItsReplyAndItsSender) {
  negotiate();
  answer = "";
  std::vector<TableRow> sent;
  for (size_t i = 0; i < std::size(kHostCalls); ++i) {
    received.clear();
    insideAnOperation([&] { kHostCalls[i].invoke(*driver, nullptr); });
    std::vector<std::string> replyFields;
    const std::vector<std::string> requestFields = fieldNames(received.at(0).text());
    for (const std::string& field : documentedFields(kHostFunctions[i].fmt)) {
      const std::string name = field.substr(0, field.find(':'));
      if (std::ranges::count(requestFields, name) == 0) replyFields.push_back(name);
    }
    sent.push_back(documentedMessage(kHostFunctions[i], replyFields));
  }

  std::vector<TableRow> documented = documentedTable("## Host functions");
  for (TableRow& row : documented) {
    ASSERT_EQ(row.size(), 4u);
    const std::string name = row[0].substr(0, row[0].find(' '));
    std::vector<std::string> senders;
    for (std::string rest = row.back(); !rest.empty();) {
      const size_t comma = rest.find(", ");
      senders.push_back(rest.substr(0, comma));
      rest = comma == rest.npos ? "" : rest.substr(comma + 2);
    }
    row.pop_back();
    EXPECT_EQ(senders.at(0), "fdrv_" + name);
    for (const std::string& sender : senders) EXPECT_TRUE(isDriverSupportFunction(sender)) << sender;
  }
  EXPECT_THAT(documented, ElementsAreArray(sent));
}

TEST_F(HostCalls, TheAgentIsDocumentedWithItsFields) {
  const std::string schema = kHostFunctions[MessageOf<kHostFunctions>("target_run").index].fmt;
  constexpr std::string_view kRecordStart = "agent:{";
  const size_t start = schema.find(kRecordStart) + kRecordStart.size();
  const std::string fields = schema.substr(start, schema.find(" }", start) - start);
  std::string agent = "{ ";
  for (const std::string& field : documentedFields(fields)) agent += field + " ";
  const std::vector<TableRow> bodies = documentedTable("## Bodies");
  const auto row = std::ranges::find(bodies, "agent", [](const TableRow& cells) { return cells.at(0); });
  ASSERT_NE(row, bodies.end());
  EXPECT_THAT(row->at(2), testing::StartsWith(agent + " }"));
}

TEST_F(HostCalls, ACallGoesOnInTheChainOfItsRequestAndWhileItWaitsAdmitsOnlyThatChain) {
  negotiate();
  driver->inside = [&] {
    driver->inside = nullptr;
    uint64_t ti = 0;
    driver->send_get_ti(1, &ti, nullptr, &status);
    EXPECT_EQ(ti, 7u);
  };
  std::vector<std::string> seen;
  std::optional<Packet> call;
  host.onNotify = [&] {
    host.read();
    for (const Packet& packet : host.packets()) {
      seen.push_back((std::ostringstream()
                      << std::hex << packet.type << " " << packet.replyTo << " " << packet.id << " "
                      << packet.flags << " " << packet.callContext << " " << packet.depth)
                         .str());
      if (packet.type == STP_TYPE_ASCII) call = packet;
    }
  };
  static std::function<void()> onDrive;
  onDrive = [&] {
    if (!call) return;
    host.send(Packet{.tag = 21, .flags = 0x1, .callContext = 0x99, .depth = 9, .body = "get_flash_type "});
    host.send(Packet{.tag = 22,
                     .flags = 0x1,
                     .callContext = call->callContext,
                     .depth = call->depth,
                     .body = "get_flash_type "});
    host.send(Packet{.tag = 23,
                     .flags = 0x1,
                     .callContext = call->callContext,
                     .depth = call->depth + 1,
                     .body = "get_flash_type "});
    Packet reply = call->reply("ti:0x7 ");
    reply.tag = 24;
    call.reset();
    host.send(reply);
  };
  const HostFuncListener listener({[](int32_t) { onDrive(); }, 0}, transport.get());
  host.send(Packet{.tag = 20, .flags = 0x41, .callContext = 0x50007, .depth = 1, .body = "get_detect_rank "});

  // The type, replyTo, id, flags, callContext and depth of each packet that the host gets, in hexadecimal.
  EXPECT_THAT(seen, ElementsAre("e 0 7a 41 50007 2", "ffffffff 17 ffffffff 0 50007 3",
                                "ffffffff 14 ffffffff 0 50007 1", "ffffffff 15 ffffffff 0 99 9",
                                "ffffffff 16 ffffffff 0 50007 2"));
  EXPECT_TRUE(status.ok());
}
