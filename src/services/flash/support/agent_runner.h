// Runs an agent: a small piece of the driver's own code, in the target's RAM.
#pragma once

#include <stdint.h>

#include "flash/support/fdrv_target.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { FDRV_MAX_AGENT_REGS = 32 };

// One input of an agent. An empty name ends a table that is shorter than FDRV_MAX_AGENT_REGS.
typedef struct fdrv_agent_reg {
  char name[16];
  uint64_t value;
  uint8_t is_addr;
} fdrv_agent_reg;

// Downloads `code`, which consists of 16-bit or 32-bit values, loads the registers and runs the target up to
// the last of those values. An ARM core is put into Thumb state. The first failure ends the call, and however
// it ends, the breakpoint is gone and "CPSR" is as it was. A target that stops elsewhere gives id -1.
//
// Without `addresses_given` the code goes to the host's agent start address, and `agent` gets both addresses.
// A time-out of 0 becomes 20 seconds. `stall_register`, which may be null, holds the flash address that the
// agent is working on, for the text of the error.
void run_agent(uint64_t ti, const void* code, fdrv_agent* agent, uint8_t instruction_bits,
               const fdrv_agent_reg* rows, const char* stall_register, fdrv_einfo* einfo);

// Reads the exception and fault registers, only so that their values appear in the log of the host calls.
void fdrv_dump_fault_registers(uint64_t ti);

#ifdef __cplusplus
}
#endif
