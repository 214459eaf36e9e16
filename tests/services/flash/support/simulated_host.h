// A debug host with one target and one flash bank, at the other end of a real connection to a driver.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flash/flashdriver_server.h"
#include "flash/support/fdrv.h"
#include "support/direct_host.h"

constexpr uint64_t kBank = 0xB00000001;
constexpr uint64_t kTarget = 0x700000002;
constexpr int kBlock = 3;

// The id of an error of the host's. Its text is the call that failed.
constexpr int kHostError = 77;

// A CRC-32 that shares nothing with the library's.
uint32_t referenceCrc(std::span<const uint8_t> bytes);

// Such as "77 target_run", or "0 " for success.
inline std::string shown(const fdrv_einfo& einfo) { return std::to_string(einfo.id) + " " + einfo.str; }

struct Memory {
  uint64_t address;
  std::vector<uint8_t> bytes;
};

class SimulatedHost : Pinned {
 public:
  // Connects to a new server, which becomes fdrv_server(). The host lists every function but `leftOut`.
  explicit SimulatedHost(std::string_view leftOut = "");

  // Has the server run `operation` while it handles a request, as a driver would.
  void duringRequest(std::function<void()> operation);

  // Fills the block with bytes that do not repeat.
  void setBlock(uint64_t address, size_t size);

  // The one breakpoint.
  uint64_t breakpoint() const;

  int countCalls(std::string_view call) const;

  // The target. The agents' RAM and block kBlock are all its memory; a register that is not listed reads 0.
  std::string cpuString;
  bool bigEndian = false;
  Memory ram{0x20000000, std::vector<uint8_t>(4096)};
  Memory block{0x400000, {}};
  std::map<std::string, uint64_t> registers;
  std::map<int32_t, uint64_t> breakpoints;
  std::function<void(uint64_t start)> run = [this](uint64_t) { registers["pc"] = breakpoint(); };

  // The bank. A region is the numbers of set_ebr, from `i` to `page_bytes`.
  uint32_t baseAddress = 0;
  int32_t deviceBits = 16;
  int32_t chipBits = 16;
  std::vector<std::vector<uint32_t>> regions;

  // Each request's text, and its short form: the function, and the register if it names one.
  std::vector<std::string> requests;
  std::vector<std::string> calls;

  // What happens to the call with this index: it fails without effect, or has its effect but no reply.
  std::optional<size_t> failingCall;
  std::optional<size_t> unansweredCall;

  // Is asked first, with the short form. A text that it gives is the reply.
  std::function<std::optional<std::string>(const std::string& call)> intercept;

 private:
  class Driver;

  void serve(const Packet& request);
  std::optional<std::string> answerTarget(std::string_view function, const std::string& request);
  std::optional<std::string> answerBank(std::string_view function, const std::string& request);
  bool writeArray(const std::string& request, size_t width);
  uint8_t* find(uint64_t address, size_t size);

  int32_t _lastBreakpointId = 40;
  std::function<void()> _operation;
  DirectHost _wire;
  RefPtr<FlashDriver_Server> _server;
};
