#include "flash/protocol/flash_records.h"

#include "stp_transport/endpoint/ascii_fields.h"

namespace {

void visitError(auto& error, auto&& visit) {
  visit("id", error.id);
  visit("str", error.str);
}

void visitAgent(auto& agent, auto&& visit) {
  visit("start_addr", agent.start_addr);
  visit("finish_addr", agent.finish_addr);
  visit("agent_size", agent.agent_size);
  visit("safe_begin", agent.safe_begin);
  visit("safe_length", agent.safe_length);
  visit("wait_cycle_begin_off", agent.wait_cycle_begin_off);
  visit("wait_cycle_size", agent.wait_cycle_size);
  visit("timeout_ms", agent.timeout_ms);
}

}  // namespace

void AddressRecord::print(const gadr& address, STPLog& log) {
  log.printf("%.8x%.8x", address.high, address.low);
}
void AddressRecord::encode(const gadr& address, STPMessage& message) {
  message.putHex64(gadr_to_u64(&address));
}
void AddressRecord::decode(gadr& address, STPMessage& message) {
  gadr_from_u64(&address, message.getInt64());
}

void AddressRecord::printHex(const gadr& address, STPLog& log) {
  log.printf("%x%x", address.low, address.high);
}

void AddressRecord::encodeBinary(const gadr& address, MarshalBuffer& buffer) {
  buffer.putU32(address.low);
  buffer.putU32(address.high);
}

void AddressRecord::decodeBinary(gadr& address, MarshalBuffer& buffer) {
  address.low = buffer.getU32();
  address.high = buffer.getU32();
}

void EInfoRecord::print(STPLog& log) const { visitError(*this, RecordLogger(log)); }
void EInfoRecord::encode(STPMessage& message) const { visitError(*this, AsciiFieldWriter(message)); }
void EInfoRecord::decode(STPMessage& message) { visitError(*this, AsciiFieldReader(message)); }

void AgentRunRecord::init() {
  visitAgent(*this, [](const char*, auto& value) { clearField(value); });
}

void AgentRunRecord::print(STPLog& log) const { visitAgent(*this, RecordLogger(log)); }
void AgentRunRecord::encode(STPMessage& message) const { visitAgent(*this, AsciiFieldWriter(message)); }
void AgentRunRecord::decode(STPMessage& message) { visitAgent(*this, AsciiFieldReader(message)); }
