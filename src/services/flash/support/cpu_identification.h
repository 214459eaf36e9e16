// Tells the target's processor from the host's CPU string.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum fdrv_arch {
  FDRV_ARCH_MIPS32 = 0,
  FDRV_ARCH_POWERPC = 1,
  FDRV_ARCH_POWERPC_VLE = 2,
  FDRV_ARCH_COLDFIRE = 3,
  FDRV_ARCH_ARM = 4,
  FDRV_ARCH_BLACKFIN = 5,
  FDRV_ARCH_MAJOR_11 = 6,  // known only by its identifier
  FDRV_ARCH_MIPS_OTHER = 7,
  FDRV_ARCH_A64 = 8,
  FDRV_ARCH_UNKNOWN = 9
};

// A variant is a number from 0 to 13. These are the ones that matter to agents, all of them ARM cores.
enum fdrv_variant {
  FDRV_VARIANT_EPSR_LATE_STOP = 7,  // like FDRV_VARIANT_EPSR, and may stop a little behind a breakpoint
  FDRV_VARIANT_BYTE_LOADS = 9,      // an 8-bit device is read byte by byte
  FDRV_VARIANT_EPSR = 10,           // has its Thumb bit in "EPSR", and no "CPSR"
  FDRV_VARIANT_NO_CPSR = 12,
  FDRV_VARIANT_NONE = 13
};

// The string is a processor's name, or an identifier such as "id1825" or "id0,maj18,min25". An empty one
// leaves *variant as it is. For some processors a register of the target is read as well.
void fdrv_identify_cpu(uint64_t ti, int* arch, int* variant);

bool fdrv_is_hex_digit(char c);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
struct TargetCpu {
  int arch = FDRV_ARCH_UNKNOWN;
  int variant = FDRV_VARIANT_NONE;
};

TargetCpu identifyCpu(uint64_t ti);
#endif
