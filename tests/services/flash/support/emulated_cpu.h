#pragma once

#include <cstdint>

#include "services/flash/support/simulated_host.h"

enum class InstructionSet { Mips32, PowerPc, ColdFire, Arm, A64 };

// Executes the host's target in the Unicorn emulator, from `start` to its breakpoint. A fault leaves the
// program counter at 0, and code that does not arrive is stopped after a million instructions.
void emulate(InstructionSet set, SimulatedHost& host, uint64_t start);
