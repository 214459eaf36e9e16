// The standard CRC-32 of a flash block's bytes. With an error in `einfo` the result has no meaning.
#pragma once

#include <stdint.h>

#include "flash/support/fdrv_einfo.h"

#ifdef __cplusplus
extern "C" {
#endif

// Runs an agent on the target, which overwrites registers and the RAM for agents. Reads the block instead
// when it is small, when no agent can do it or fits, or when no breakpoint can be set.
uint32_t fdrv_block_crc(uint64_t bi, int block, fdrv_einfo* einfo);

// A read that brings too few bytes ends it with 0, with or without `einfo`.
uint32_t fdrv_block_crc_by_reads(uint64_t bi, int block, fdrv_einfo* einfo);

#ifdef __cplusplus
}
#endif
