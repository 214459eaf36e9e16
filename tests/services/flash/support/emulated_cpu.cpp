#include "services/flash/support/emulated_cpu.h"

#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

namespace {

constexpr uint64_t kPageBytes = 0x1000;
constexpr size_t kInstructionLimit = 1000000;

struct Processor {
  uc_arch arch;
  int mode;
  int pc;
  std::map<char, int> firstRegisters;  // by the letter before a register's number
};

const std::map<InstructionSet, Processor> kProcessors = {
    {InstructionSet::Mips32, {UC_ARCH_MIPS, UC_MODE_MIPS32, UC_MIPS_REG_PC, {{'r', UC_MIPS_REG_0}}}},
    {InstructionSet::PowerPc, {UC_ARCH_PPC, UC_MODE_PPC32, UC_PPC_REG_PC, {{'r', UC_PPC_REG_0}}}},
    {InstructionSet::ColdFire,
     {UC_ARCH_M68K, 0, UC_M68K_REG_PC, {{'a', UC_M68K_REG_A0}, {'d', UC_M68K_REG_D0}}}},
    {InstructionSet::Arm, {UC_ARCH_ARM, UC_MODE_ARM, UC_ARM_REG_PC, {{'r', UC_ARM_REG_R0}}}},
    {InstructionSet::A64, {UC_ARCH_ARM64, UC_MODE_ARM, UC_ARM64_REG_PC, {{'r', UC_ARM64_REG_X0}}}},
};

void mapMemory(uc_engine* engine, const Memory& memory) {
  const uint64_t first = memory.address / kPageBytes * kPageBytes;
  const uint64_t pages = (memory.address - first + memory.bytes.size() + kPageBytes - 1) / kPageBytes;
  ASSERT_EQ(uc_mem_map(engine, first, pages * kPageBytes, UC_PROT_READ | UC_PROT_EXEC), UC_ERR_OK);
  ASSERT_EQ(uc_mem_write(engine, memory.address, memory.bytes.data(), memory.bytes.size()), UC_ERR_OK);
}

}  // namespace

void emulate(InstructionSet set, SimulatedHost& host, uint64_t start) {
  const Processor& cpu = kProcessors.at(set);
  uc_engine* engine = nullptr;
  ASSERT_EQ(
      uc_open(cpu.arch, static_cast<uc_mode>(cpu.mode | (host.bigEndian ? UC_MODE_BIG_ENDIAN : 0)), &engine),
      UC_ERR_OK);
  const ScopeExit close([&] { uc_close(engine); });
  mapMemory(engine, host.ram);
  mapMemory(engine, host.block);

  // The emulator takes a 32-bit register from the low half of the value. Those not written hold rubbish.
  std::map<std::string, int> ids;
  for (const auto& [letter, first] : cpu.firstRegisters) {
    for (int number = set == InstructionSet::Mips32 ? 1 : 0; number < 8; ++number)
      ids[letter + std::to_string(number)] = first + number;
  }
  for (const auto& [name, id] : ids)
    uc_reg_write(engine, id, &host.registers.try_emplace(name, 0xBAD0BAD1).first->second);

  const bool thumb = (host.registers["CPSR"] & 0x20) || (host.registers["EPSR"] & 0x1000000);
  const uc_err outcome =
      uc_emu_start(engine, start | thumb, host.breakpoint(), /*timeout=*/0, kInstructionLimit);

  ids["pc"] = cpu.pc;
  for (const auto& [name, id] : ids) uc_reg_read(engine, id, &(host.registers[name] = 0));
  if (outcome != UC_ERR_OK) host.registers["pc"] = 0;
}
