#include "flash/support/block_crc.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "flash/driver_hooks.h"
#include "flash/support/crc_agents.h"
#include "flash/support/fdrv_bank.h"
#include "flash/support/host_call.h"
#include "text/crc.h"

namespace {

constexpr uint32_t kChunkBytes = 8192;

// Up to this size, reading a block costs less than setting an agent up.
constexpr uint32_t kSmallBlockBytes = 2048;

struct AgentPlan {
  uint64_t ti;
  const CrcAgent* agent;
  bool bigEndian;
  uint32_t blockSize;
  uint64_t tableAddress;
};

// The table lies at the first word boundary behind the code.
uint64_t tableAddressFor(const CrcAgent& agent, uint64_t start) {
  return (start + agent.sizeInBytes() + 3) & ~uint64_t{3};
}

bool canSetBreakpoint(uint64_t ti, uint64_t address, uint8_t instructionBits) {
  fdrv_einfo probe{};
  fdrv_target_clear_bp(ti, fdrv_target_set_bp(ti, address, instructionBits, &probe));
  return !hasFailed(&probe);
}

// Gives nothing when the block has to be read. The target's memory and registers stay as they are.
std::optional<AgentPlan> planAgentRun(uint64_t bi, int blockNumber) {
  const LostCallWatch questions;
  const uint64_t ti = fdrv_get_ti(bi);
  const CrcAgent* agent = findCrcAgent(identifyCpu(ti), bi);
  const bool bigEndian = agent && !agent->forBigEndian.empty() && fdrv_is_big_endian(ti);
  sam3_block_crc_hook(bi, blockNumber, nullptr);
  const uint32_t size = fdrv_f2_block_size(bi, blockNumber);
  if (!agent) return std::nullopt;

  const auto ramBytes = static_cast<uint32_t>(fdrv_get_target_ram_bytes(ti));
  if (size <= kSmallBlockBytes || !agent->suitsSize(size)) return std::nullopt;

  const uint64_t start = fdrv_get_agent_start_addr(ti);
  const uint64_t neededBytes = tableAddressFor(*agent, start) + sizeof kCrc32Table - start;
  if (questions.sawLoss() || ramBytes < neededBytes) return std::nullopt;
  if (!canSetBreakpoint(ti, start, agent->instructionBits)) return std::nullopt;

  const uint64_t tableAddress = tableAddressFor(*agent, fdrv_get_agent_start_addr(ti));
  if (questions.sawLoss()) return std::nullopt;
  return AgentPlan{ti, agent, bigEndian, size, tableAddress};
}

// Gives nothing when the block has to be read after all, because of where it lies.
std::optional<uint32_t> crcByAgent(const AgentPlan& plan, uint64_t bi, int blockNumber, fdrv_einfo* einfo) {
  const CrcAgent& agent = *plan.agent;
  fdrv_target_writearray32(plan.ti, plan.tableAddress, kCrc32Table.data(), kCrc32Table.size(),
                           /*instructions=*/0, /*blockwrite=*/1, einfo);
  if (hasFailed(einfo)) return 0;

  const LostCallWatch question;
  const FlashBlock block{fdrv_f2_block_address(bi, blockNumber), plan.blockSize};
  if (question.sawLoss() || !agent.suitsPlace(block)) return std::nullopt;

  fdrv_agent run{};
  run.agent_size = run.safe_length = agent.sizeInBytes();
  run_agent(plan.ti, agent.code(plan.bigEndian).data(), &run, agent.instructionBits,
            agent.registerRows(block, plan.tableAddress).data(), /*stall_register=*/nullptr, einfo);
  if (hasFailed(einfo)) return 0;
  return ~static_cast<uint32_t>(fdrv_target_regread(plan.ti, agent.resultRegister, einfo));
}

}  // namespace

uint32_t fdrv_block_crc(uint64_t bi, int block, fdrv_einfo* einfo) {
  const std::optional<AgentPlan> plan = planAgentRun(bi, block);
  const std::optional<uint32_t> crc = plan ? crcByAgent(*plan, bi, block, einfo) : std::nullopt;
  return crc ? *crc : fdrv_block_crc_by_reads(bi, block, einfo);
}

uint32_t fdrv_block_crc_by_reads(uint64_t bi, int block, fdrv_einfo* einfo) {
  clearError(einfo);
  const LostCallWatch questions;
  const uint64_t ti = fdrv_get_ti(bi);
  const uint32_t size = fdrv_f2_block_size(bi, block);
  if (questions.report(einfo)) return 0;

  std::vector<uint8_t> chunk(std::min(size, kChunkBytes));
  uint32_t crc = kCrc32Start;
  for (uint64_t position = 0; position < size; position += kChunkBytes) {
    const auto length = static_cast<int>(std::min<uint64_t>(size - position, kChunkBytes));
    const uint64_t address = fdrv_f2_block_address(bi, block) + position;
    if (questions.report(einfo)) return 0;
    const int received = fdrv_target_readarray8(ti, address, chunk.data(), length, einfo);
    if (received < length && !hasFailed(einfo)) {
      setError(einfo, kSupportFailed, "The host read fewer bytes from the target than it was asked for");
    }
    // Also without a record, or a host that has fallen silent would be waited for once for each chunk.
    if (received < length || hasFailed(einfo)) return 0;
    crc = gen_crc32_update(chunk.data(), received, crc);
  }
  return ~crc;
}
