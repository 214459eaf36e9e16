// Plays the input, as support/conversation.h describes, to a negotiated flash service of the connection
// table.
//
// The service is the SAM3 driver or, with the option 'C', one that calls its host. The target's own steps:
//   @I  driveIdle      @N  negotiate again      @X  shutdownService
#include <string>
#include <vector>

#include "flash/protocol/flash_schema.h"
#include "flash/sam3/sam3_driver.h"
#include "flash/support/block_crc.h"
#include "fuzz/support/conversation.h"
#include "fuzz/support/fuzz_target.h"
#include "libcxxutil/events/log_stats.h"
#include "servicerouter_proxy/service_table.h"

namespace {

// An output of a host function.
template <typename T>
struct Output : Pinned {
  ~Output() { freeField(value); }

  T value{};
};

// Has the host answer with each type of field, and sends what it was told back to the host.
class CallingDriver : public SAM7Flash_Server {
 public:
  using SAM7Flash_Server::SAM7Flash_Server;

  void detect(gadr base, uint64_t bi, uint8_t* detected, uint8_t*, uint8_t*, const char* option) override {
    uint16_t blocks = 0;
    send_f2_block_count(bi, &blocks, nullptr, nullptr);
    send_f2_block_address(bi, blocks, &base, nullptr, nullptr);
    send_print_string(bi, base.low, option, 0, 0, nullptr, nullptr);
    send_is_bank_setup(bi, detected, nullptr, nullptr);
  }

  void driver_version(uint64_t bi, char** str, int32_t, bool, EInfoRecord*) override {
    send_get_cpu_string(bi, str, nullptr, nullptr);
  }

  void driver_valid(uint64_t bi, const LongArrayRecord*, uint8_t*, char**) override {
    Output<LongArrayRecord> info;
    send_get_arch_info(bi, &info.value, nullptr, nullptr);
    send_set_arch_info(bi, &info.value, nullptr, nullptr);
  }

  void read_array(uint64_t bi, gadr address, int32_t size, ByteArrayRecord* data, bool einfo_set,
                  EInfoRecord* einfo) override {
    send_target_readarray8(bi, address, size, data, einfo_set, einfo, nullptr, nullptr);
  }

  void program_direct(uint64_t bi, int32_t, const ByteArrayRecord* buffer, gadr start_addr, bool einfo_set,
                      EInfoRecord* einfo) override {
    send_target_writearray8(bi, start_addr, buffer, 0, 1, einfo_set, einfo, nullptr, nullptr);
  }

  void block_crc(uint64_t bi, int32_t, bool einfo_set, EInfoRecord* einfo, uint64_t* crc) override {
    const AgentRunRecord agent{};
    Output<EInfoRecord> runError;
    send_target_run(bi, &agent, einfo_set, &runError.value, nullptr, nullptr);
    send_target_regread(bi, runError.value.str, einfo_set, einfo, crc, nullptr, nullptr);
  }

  // Through the driver support: the processor's name, the agent runner and the reading of a block.
  void block_erased(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord*, uint8_t* erased) override {
    fdrv_einfo error{};
    *erased = fdrv_block_crc(bi, block, einfo_set ? &error : nullptr) == 0;
  }

  void reset(uint64_t, int32_t, bool, EInfoRecord*) override {
    requestInterface(retryHandler(), nullptr);
    synchronize(retryHandler(), nullptr);
  }
};

constexpr const char* kCallingServiceName = "calling";

class Services : FlashDriverServerCreator {
 public:
  Services() {
    sam3StaticInit();
    startLogStatsReports();
    std::vector<std::string> names;
    for (const STPMessageDescriptor& function : kHostFunctions) names.emplace_back(function.name);
    hostNegotiation = negotiationPacket(names).bytes();
  }

  std::string hostNegotiation;

 private:
  STPSpecClass* createServer(STPTransport* transport, int32_t localRN, int32_t remoteRN) override {
    return new CallingDriver(transport, localRN, remoteRN);
  }

  FlashDriver_ServiceFactory _factory{this, kCallingServiceName};
};

}  // namespace

void fuzzOneInput(std::string_view input) {
  const Services& services = processWide<Services>();
  SharedObjectServiceTable& table = SharedObjectServiceTable::global();
  Conversation conversation(input);
  DirectHost& host = conversation.host();

  const bool calling = hasOption(conversation.options(), 'C');
  const int id = host.addService(calling ? kCallingServiceName : SAM3FLASH_SERVICE_NAME);
  host.queue(services.hostNegotiation);
  expect(table.negotiate(id), "the service negotiates, whatever came before");

  conversation.play([&](char letter) {
    if (letter == 'I') table.driveIdle(id);
    if (letter == 'N') table.negotiate(id);
    if (letter == 'X') table.removeService(id);
  });
  table.removeService(id);
}
