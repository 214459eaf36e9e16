// The target code that computes a block's CRC-32, for each instruction set that has some.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "flash/support/agent_runner.h"
#include "flash/support/cpu_identification.h"

struct FlashBlock {
  uint64_t address;
  uint32_t size;
};

// An agent walks the block with a copy of kCrc32Table, leaves the CRC in a register without inverting it,
// and arrives at its last instruction.
struct CrcAgent {
  enum class Operand { Table, Start, End, LastWord, Bytes, Halfwords, InitialCrc, ByteMask };

  struct Input {
    const char* registerName;
    Operand operand;
  };

  // How the agent's loop finds the end of the block.
  enum class LoopTest { Equality, SignedAddress, SignedOffset };

  struct Replacement {
    size_t index;
    uint32_t instruction;
  };

  uint32_t sizeInBytes() const { return static_cast<uint32_t>(instructions.size()) * instructionBits / 8; }

  // Unless both hold, the agent would compute a wrong CRC or never stop. The block must not be empty.
  bool suitsSize(uint32_t size) const;
  bool suitsPlace(FlashBlock block) const;

  // These are in the forms that run_agent takes.
  std::vector<uint8_t> code(bool bigEndian) const;
  std::array<fdrv_agent_reg, FDRV_MAX_AGENT_REGS> registerRows(FlashBlock block, uint64_t tableAddress) const;

  std::span<const uint32_t> instructions;
  uint8_t instructionBits;
  std::span<const Replacement> forBigEndian = {};
  uint32_t bytesPerLoad;
  LoopTest loopTest;
  bool has64BitAddresses = false;
  std::span<const Input> inputs;
  const char* resultRegister;
};

// Null when the processor has no agent. May ask the host for the width of the bank's device.
const CrcAgent* findCrcAgent(TargetCpu cpu, uint64_t bi);
