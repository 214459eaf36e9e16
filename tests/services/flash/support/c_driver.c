// A piece of a driver, written in C.
#include <stddef.h>

#include "flash/support/fdrv.h"

// Returns whether the block holds only 0xFF bytes, after an agent has had the chance to erase it.
bool c_driver_erase(uint64_t bi, int block, fdrv_einfo* einfo) {
  static const uint16_t code[] = {0x46c0, 0xe7fe};
  const uint64_t ti = fdrv_get_ti(bi);
  const fdrv_agent_reg rows[] = {{"r0", fdrv_f2_block_address(bi, block), 1}, {"", 0, 0}};
  fdrv_agent agent = {.agent_size = sizeof code};
  int arch = FDRV_ARCH_UNKNOWN;
  int variant = FDRV_VARIANT_NONE;

  fdrv_identify_cpu(ti, &arch, &variant);
  if (arch != FDRV_ARCH_ARM) {
    fdrv_print("not for this target");
    return false;
  }
  run_agent(ti, code, &agent, 16, rows, NULL, einfo);
  if (einfo->id != 0) return false;
  const uint32_t crc = fdrv_block_crc(bi, block, einfo);
  return einfo->id == 0 && crc == fdrv_crc32_fill((int)fdrv_f2_block_size(bi, block), 0xFF);
}
