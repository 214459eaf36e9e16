/*
 * Plays the host's side of the flash driver protocol in text, so that a test can run the real
 * server code without hardware. Its constructor puts the wire, then the server, then the
 * negotiation in place; from then on a notification on the wire makes it read the packets and
 * serve the ASCII ones. A served request is recorded first, then offered to the test's hook, then
 * answered for the bank or the target from the public fields, which calls such as a register write
 * also change. The test sets those fields and reads them back. Numbers arrive in hexadecimal with
 * 0x and leave in decimal.
 */
#include "services/flash/support/simulated_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "flash/protocol/flash_schema.h"
#include "flash/sam3/sam3_driver.h"
#include "services/flash/host_negotiation.h"
#include "support/transport_pair.h"

namespace {

// This host answers at once or never.
class NoWaiting : public RetryHandler {
  // There is nothing to wait for: a reply that has not come by the time the request is sent will
  // not come later, so a missing reply ends the call without delay.
  void waitStep() override {}
  bool retryOp() override { return false; }
};

std::string field(const char* name, uint64_t value) { return name + (":" + std::to_string(value)) + " "; }

std::string addressField(const char* name, uint64_t value) {
  return name + (":{ " + std::to_string(value)) + " } ";
}

// The text behind the first occurrence of `marker`; empty when there is none.
std::string after(const std::string& request, const std::string& marker) {
  const size_t position = request.find(marker);
  return position == std::string::npos ? "" : request.substr(position + marker.size());
}

// A number, or the number of an address.
uint64_t numberIn(const std::string& request, const std::string& name) {
  // The space in front of the name keeps "size" from matching inside "block_size". The second
  // search skips what stands between the name and the digits, such as the "{ " of an address. A
  // name that does not occur leaves an empty text, which reads as 0.
  return std::strtoull(after(after(request, " " + name + ":"), "0x").c_str(), nullptr, 16);
}

std::string registerIn(const std::string& request) {
  const std::string rest = after(request, "regname:\"");
  return rest.substr(0, rest.find('"'));
}

}  // namespace

uint32_t referenceCrc(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
    // Takes one bit of input per round, lowest bit of each byte first, with the polynomial in its
    // reflected form. The shift of the byte binds tighter than the xor, so bit 10 is bit 2 of byte
    // 1. Empty input gives 0.
    crc = (crc ^ bytes[bit / 8] >> bit % 8) & 1 ? crc >> 1 ^ 0xEDB88320 : crc >> 1;
  }
  return ~crc;
}

class SimulatedHost::Driver : public SAM7Flash_Server {
 public:
  Driver(STPTransport* transport, SimulatedHost& host) : SAM7Flash_Server(transport, 0, 0), _host(host) {
    setRetryHandler(new NoWaiting);
  }

  // Empties _operation before running it, which is how duringRequest() can tell that the request
  // arrived. It also means that one operation runs once. The operation must be set, since calling
  // an empty function throws.
  void get_detect_rank(int32_t*) override { std::exchange(_host._operation, nullptr)(); }

 private:
  SimulatedHost& _host;
};

SimulatedHost::SimulatedHost(std::string_view leftOut) {
  const RefPtr<STPTransport> transport = newTransport();
  _wire.attach(*transport);
  // Set before the server exists, so that whatever the server sends finds a host that answers.
  // Packets that are not ASCII, such as negotiation, get no answer here.
  _wire.onNotify = [this] {
    _wire.read();
    for (const Packet& packet : _wire.packets()) {
      if (packet.type == STP_TYPE_ASCII) serve(packet);
    }
  };
  _server = RefPtr<FlashDriver_Server>::adopt(new Driver(transport.get(), *this));

  _wire.send(hostNegotiation(leftOut));
}

void SimulatedHost::duringRequest(std::function<void()> operation) {
  _operation = std::move(operation);
  _wire.send(Packet{.flags = STP_FLAG_WANTS_REPLY, .body = "get_detect_rank "});
  EXPECT_FALSE(_operation) << "the request was not delivered";
}

void SimulatedHost::setBlock(uint64_t address, size_t size) {
  block = {address, std::vector<uint8_t>(size)};
  // The size is the seed, so two blocks of the same size hold the same bytes in every run.
  std::ranges::generate(block.bytes, std::mt19937(size));
}

uint64_t SimulatedHost::breakpoint() const {
  EXPECT_EQ(breakpoints.size(), 1u);
  // The map is ordered by id and ids grow, so with several breakpoints this is the oldest. With
  // none it gives 0 after the failed expectation, rather than reading past the end.
  return breakpoints.empty() ? 0 : breakpoints.begin()->second;
}

int SimulatedHost::countCalls(std::string_view call) const {
  return static_cast<int>(std::ranges::count(calls, call));
}

void SimulatedHost::serve(const Packet& packet) {
  const std::string request = packet.text();
  const std::string function = request.substr(0, request.find(' '));
  const std::string call = registerIn(request).empty() ? function : function + " " + registerIn(request);
  // Taken before the call is added, so the first call has index 0, which is how failingCall and
  // unansweredCall count.
  const size_t index = calls.size();
  calls.push_back(call);
  requests.push_back(request);

  std::optional<std::string> reply = intercept ? intercept(call) : std::nullopt;
  // A call that is to fail does not reach the answering functions, so it changes no register,
  // breakpoint or memory. A reply from intercept has precedence even over failingCall.
  if (!reply && index != failingCall) {
    reply =
        numberIn(request, "bi") == kBank ? answerBank(function, request) : answerTarget(function, request);
  }
  // Without a reply, a request that can take an error gets one. A failing target_run gives einfo:{
  // id:77 str:"target_run" }, which shown() turns into "77 target_run". Other requests get an
  // empty reply.
  if (!reply && numberIn(request, "einfo_set"))
    reply = "einfo:{ " + field("id", kHostError) + "str:\"" + call + "\" } ";
  if (index != unansweredCall) _wire.send(packet.reply(reply.value_or("")));
}

std::optional<std::string> SimulatedHost::answerBank(std::string_view function, const std::string& request) {
  if (function == "get_ti") return field("ti", kTarget);
  if (function == "get_base_address") return addressField("base_address", baseAddress);
  // The cast keeps a negative width at 32 bits: -1 goes out as 4294967295 and not as a 64-bit
  // number.
  if (function == "get_device_bits") return field("device_bits", static_cast<uint32_t>(deviceBits));
  if (function == "get_chip_bits") return field("chip_bits", static_cast<uint32_t>(chipBits));
  if (function == "set_ebr") {
    regions.emplace_back();
    for (const char* name :
         {"i", "offset", "first_block", "block_count", "block_size", "valid", "page_bytes"}) {
      regions.back().push_back(numberIn(request, name));
    }
    return "";
  }
  // The calls that remain here concern a block, and the host knows just the one.
  EXPECT_EQ(numberIn(request, "block"), uint64_t{kBlock}) << function;
  if (function == "f2_block_size") return field("size", block.bytes.size());
  if (function == "f2_block_address") return addressField("address", block.address);
  ADD_FAILURE() << "unexpected " << function;
  return std::nullopt;
}

std::optional<std::string> SimulatedHost::answerTarget(std::string_view function,
                                                       const std::string& request) {
  if (numberIn(request, "ti") != kTarget) return std::nullopt;
  if (function == "get_cpu_string") return "cpu_string:\"" + cpuString + "\" ";
  if (function == "is_big_endian") return field("big_endian", bigEndian);
  if (function == "get_agent_start_addr") return addressField("addr", ram.address);
  if (function == "get_target_ram_bytes") return field("bytes", ram.bytes.size());
  if (function == "target_regread") {
    const auto found = registers.find(registerIn(request));
    return field("val", found == registers.end() ? 0 : found->second);
  }
  if (function == "target_set_bp") {
    // The id is raised first, so the first breakpoint of a host has id 41.
    breakpoints[++_lastBreakpointId] = numberIn(request, "address");
    return field("id", _lastBreakpointId);
  }
  if (function == "target_readarray8") {
    const auto size = static_cast<uint32_t>(numberIn(request, "size"));
    const uint8_t* bytes = find(numberIn(request, "address"), size);
    if (!bytes) return std::nullopt;
    // Two bytes 1 and 255 become data:{ count:2 data:(2 )[ 1 255 ] }.
    std::string text = "data:{ " + field("count", size) + "data:(" + std::to_string(size) + " )[ ";
    for (const uint8_t byte : std::span(bytes, size)) text += std::to_string(byte) + " ";
    return text + "] } ";
  }

  // The calls from here on have an effect but no result, so they share the empty reply at the end.
  // That reply is still a success, unlike std::nullopt, which serve() turns into an error.
  if (function == "target_regwrite") {
    registers[registerIn(request)] = numberIn(request, "data");
  } else if (function == "target_clear_bp") {
    breakpoints.erase(numberIn(request, "bpid"));
  } else if (function == "target_writearray16" || function == "target_writearray32") {
    if (!writeArray(request, function.ends_with("16") ? 2 : 4)) return std::nullopt;
  } else if (function == "target_run") {
    run(numberIn(request, "start_addr"));
  } else {
    ADD_FAILURE() << "unexpected " << function;
  }
  return "";
}

bool SimulatedHost::writeArray(const std::string& request, size_t width) {
  uint64_t address = numberIn(request, "address");
  std::istringstream values(after(request, "[ "));
  // Reading stops at the closing bracket, which is no number. Elements in front of one that lies
  // outside the memories stay written. The value 0x1234 with width 2 is stored as 34 12, or as 12
  // 34 when the target is big-endian.
  for (uint32_t value; values >> std::hex >> value; address += width) {
    uint8_t* bytes = find(address, width);
    if (!bytes) return false;
    for (size_t i = 0; i < width; ++i)
      bytes[bigEndian ? width - 1 - i : i] = static_cast<uint8_t>(value >> 8 * i);
  }
  return true;
}

uint8_t* SimulatedHost::find(uint64_t address, size_t size) {
  for (Memory* memory : {&ram, &block}) {
    // An address below the memory wraps to a huge offset and fails the same test as one beyond the
    // end. Comparing the size with what is left cannot overflow: 4 bytes at 0x20000FFE have offset
    // 4094 with 2 bytes left, so they are refused.
    const uint64_t offset = address - memory->address;
    if (offset < memory->bytes.size() && size <= memory->bytes.size() - offset) return &memory->bytes[offset];
  }
  return nullptr;
}
