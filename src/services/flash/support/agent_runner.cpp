#include "flash/support/agent_runner.h"

#include <span>

#include "core/format.h"
#include "flash/support/cpu_identification.h"
#include "flash/support/host_call.h"

namespace {

constexpr uint32_t kDefaultTimeoutMs = 20000;

constexpr uint32_t kCpsrModeMask = 0x1F;
constexpr uint32_t kCpsrSupervisorMode = 0x13;
constexpr uint32_t kCpsrThumb = 0x20;
constexpr uint32_t kEpsrThumb = 0x1000000;

// From this address on, a core that stops late may be less than so many bytes behind the breakpoint.
constexpr uint64_t kLateStopLowestPc = 0x20000000;
constexpr uint64_t kLateStopBytes = 16;

constexpr const char* kPowerPcFaultRegisters[] = {"msr",  "esr",  "srr0", "srr1", "csrr0", "csrr1",
                                                  "ivpr", "dear", "dbsr", "tsr",  "mcsr",  "mcar"};

constexpr const char* kArmFaultRegisters[] = {
    "sctlr", "cpsr", "spsr_fiq", "spsr_svc", "spsr_abt", "spsr_irq", "spsr_und", "dfsr",
    "dfar",  "ifsr", "ifar",     "dfsr",     "dfar",     "adfsr",    "aifsr",    "control",
    "ipsr",  "epsr", "cfsr",     "mmfsr",    "mmar",     "bfsr",     "bfar",     "ufsr",
    "hfsr",  "afsr", "vtor",     "rcm_srs0", "rcm_srs1"};

std::span<const char* const> faultRegisters(int arch) {
  if (arch == FDRV_ARCH_POWERPC || arch == FDRV_ARCH_POWERPC_VLE) return kPowerPcFaultRegisters;
  if (arch == FDRV_ARCH_ARM) return kArmFaultRegisters;
  return {};
}

bool hasEpsr(TargetCpu cpu) {
  return cpu.variant == FDRV_VARIANT_EPSR || cpu.variant == FDRV_VARIANT_EPSR_LATE_STOP;
}

bool hasCpsr(TargetCpu cpu) {
  return cpu.arch == FDRV_ARCH_ARM && !hasEpsr(cpu) && cpu.variant != FDRV_VARIANT_NO_CPSR;
}

uint32_t low32(uint64_t value) { return static_cast<uint32_t>(value); }

// The steps of one run. Those that return a truth value say whether to go on.
struct AgentRun {
  bool download(const void* code) const;
  bool runToBreakpoint(const fdrv_agent_reg* rows) const;
  void runInThumbState(const fdrv_agent_reg* rows) const;
  void loadAndRun(const fdrv_agent_reg* rows) const;
  bool hasFinished(uint64_t pc) const;
  bool hasStalled(uint64_t pc) const;
  void checkWhereItStopped(const char* stallRegister) const;

  uint64_t finish() const { return start + agent->agent_size - instructionBits / 8; }

  uint64_t ti;
  uint64_t start;
  TargetCpu cpu;
  uint8_t instructionBits;
  fdrv_agent* agent;
  fdrv_einfo* einfo;
};

bool AgentRun::download(const void* code) const {
  const bool halfwords = instructionBits == 16;
  const auto write = halfwords ? fdrv_target_writearray16 : fdrv_target_writearray32;
  const auto count = static_cast<int>(agent->agent_size / (halfwords ? 2 : 4));
  write(ti, start, code, count, /*instructions=*/1, /*blockwrite=*/1, einfo);
  return !hasFailed(einfo);
}

bool AgentRun::runToBreakpoint(const fdrv_agent_reg* rows) const {
  const int breakpoint = fdrv_target_set_bp(ti, finish(), instructionBits, einfo);
  if (hasFailed(einfo)) return false;
  const ScopeExit clear([&] { fdrv_target_clear_bp(ti, breakpoint); });
  if (hasCpsr(cpu)) {
    runInThumbState(rows);
  } else {
    loadAndRun(rows);
  }
  return !hasFailed(einfo);
}

void AgentRun::runInThumbState(const fdrv_agent_reg* rows) const {
  const uint64_t saved = fdrv_target_regread(ti, "CPSR", einfo);
  if (hasFailed(einfo)) return;
  // Also after a failed write: one whose reply was lost has still happened.
  const ScopeExit restore([&] { fdrv_target_regwrite(ti, "CPSR", saved, /*is_addr=*/0, nullptr); });
  const uint32_t wanted = (low32(saved) & ~kCpsrModeMask) | kCpsrSupervisorMode | kCpsrThumb;
  fdrv_target_regwrite(ti, "CPSR", wanted, /*is_addr=*/0, einfo);
  if (!hasFailed(einfo)) loadAndRun(rows);
}

void AgentRun::loadAndRun(const fdrv_agent_reg* rows) const {
  for (int i = 0; i < FDRV_MAX_AGENT_REGS && rows[i].name[0] != '\0'; ++i) {
    fdrv_target_regwrite(ti, rows[i].name, rows[i].value, rows[i].is_addr, einfo);
    if (hasFailed(einfo)) return;
  }
  if (!agent->addresses_given) {
    agent->start_addr = start;
    agent->finish_addr = finish();
  }
  if (agent->timeout_ms == 0) agent->timeout_ms = kDefaultTimeoutMs;

  // Errors of these two do not count: the run's own result takes their place.
  if (cpu.arch == FDRV_ARCH_BLACKFIN) fdrv_target_regwrite(ti, "P5", start, /*is_addr=*/1, einfo);
  if (hasEpsr(cpu)) fdrv_target_regwrite(ti, "EPSR", kEpsrThumb, /*is_addr=*/0, einfo);
  fdrv_target_run(ti, agent, einfo);
}

bool AgentRun::hasFinished(uint64_t pc) const {
  if (low32(pc) == low32(finish())) return true;
  return cpu.variant == FDRV_VARIANT_EPSR_LATE_STOP && pc >= kLateStopLowestPc && pc >= finish() &&
         pc - finish() < kLateStopBytes;
}

// The host may give pc with or without the upper half of the agent's address.
bool AgentRun::hasStalled(uint64_t pc) const {
  return (pc >= low32(start) && pc < low32(finish())) || (pc >= start && pc < finish());
}

void AgentRun::checkWhereItStopped(const char* stallRegister) const {
  const uint64_t pc = fdrv_target_regread(ti, "pc", einfo);
  if (!einfo || hasFailed(einfo) || hasFinished(pc)) return;
  if (!hasStalled(pc)) {
    setError(einfo, EInfoRecord::kAgentFailed, "The target agent encountered a hardware exception");
  } else if (stallRegister) {
    const uint32_t address = low32(fdrv_target_regread(ti, stallRegister, nullptr));
    const GenPtr<char> text(gen_strprintf("The target agent stalled at flash address 0x%.8x", address));
    setError(einfo, EInfoRecord::kAgentFailed, text.get());
  } else {
    setError(einfo, EInfoRecord::kAgentFailed, "The target agent stalled");
  }
}

}  // namespace

void run_agent(uint64_t ti, const void* code, fdrv_agent* agent, uint8_t instruction_bits,
               const fdrv_agent_reg* rows, const char* stall_register, fdrv_einfo* einfo) {
  clearError(einfo);
  const LostCallWatch questions;
  const AgentRun run{.ti = ti,
                     .start = agent->addresses_given ? agent->start_addr : fdrv_get_agent_start_addr(ti),
                     .cpu = identifyCpu(ti),
                     .instructionBits = instruction_bits,
                     .agent = agent,
                     .einfo = einfo};
  if (instruction_bits == 0) {
    setError(einfo, EInfoRecord::kAssertionFailed, "Assertion failure: instruction_bits == 0 in run_agent");
    return;
  }
  if (questions.report(einfo) || !run.download(code) || !run.runToBreakpoint(rows)) return;
  run.checkWhereItStopped(stall_register);
  if (hasFailed(einfo)) fdrv_dump_fault_registers(ti);
}

void fdrv_dump_fault_registers(uint64_t ti) {
  for (const char* name : faultRegisters(identifyCpu(ti).arch)) fdrv_target_regread(ti, name, nullptr);
}
