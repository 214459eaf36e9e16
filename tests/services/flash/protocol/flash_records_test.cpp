#include "flash/protocol/flash_records.h"

#include <gmock/gmock.h>

#include <string>

#include "stp_transport/endpoint/ascii_fields.h"
#include "support/wire_bytes.h"

namespace {

std::string printed(const auto& print) {
  struct : STPLog {
    void output(const char* text) override { line = text; }
    std::string line;
  } log;
  log.logStart(nullptr, true);
  print(log);
  log.logEnd(nullptr, true);
  return log.line;
}

}  // namespace

TEST(FlashRecords, AnAgentRunIsDecodedPrintedAndCleared) {
  STPMessage message = STPMessage::incomingAscii(
      "timeout_ms:11 start_addr:{ 0xffffffff00000000  } finish_addr:{ 3 } agent_size:5 safe_begin:{ "
      "0x700000006 } "
      "safe_length:8 wait_cycle_begin_off:9 wait_cycle_size:10 ");
  AgentRunRecord agent;
  const auto print = [&](STPLog& log) { agent.print(log); };
  agent.decode(message);
  EXPECT_EQ(
      printed(print),
      "{start_addr:ffffffff00000000 finish_addr:0000000000000003 agent_size:0x5 safe_begin:0000000700000006 "
      "safe_length:0x8 wait_cycle_begin_off:0x9 wait_cycle_size:0xa timeout_ms:0xb}\n");
  agent.init();
  EXPECT_EQ(
      printed(print),
      "{start_addr:ffffffff00000000 finish_addr:0000000000000003 agent_size:0x0 safe_begin:0000000700000006 "
      "safe_length:0x0 wait_cycle_begin_off:0x0 wait_cycle_size:0x0 timeout_ms:0x0}\n");
}

TEST(FlashRecords, ClearedRecordsTravelAsZeroNullAndEmpty) {
  STPMessage message = STPMessage::outgoingAscii(nullptr);
  const AsciiFieldWriter write(message);
  write("einfo", EInfoRecord{});
  write("map", ByteArrayRecord{});
  EXPECT_STREQ(message.textStart(), "einfo:{ id:0x0 str:null  } map:{ count:0x0 data:(0x0 )[  ]  } ");
}

TEST(FlashRecords, AnAddressHasTwoFormsWithTheLowWordFirst) {
  MarshalBuffer buffer;
  AddressRecord::encodeBinary({0x12, 0xAB}, buffer);
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), words({0x12, 0xAB}));
  gadr address;
  AddressRecord::decodeBinary(address, buffer);
  EXPECT_EQ(printed([&](STPLog& log) { AddressRecord::printHex(address, log); }), "12ab\n");
}
