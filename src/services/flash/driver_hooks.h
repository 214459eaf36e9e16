// The places where the library's one driver can step into the support routines. The driver defines them.
#pragma once

#include <cstdint>

// Called by fdrv_block_crc before it asks for the block's size or touches the target's memory.
void sam3_block_crc_hook(uint64_t bi, int32_t block, void* context);

// Spare hooks, which no support routine calls. The second returns whether the driver has acted.
void sam3_notify_hook(uint64_t bi, int32_t block, int32_t event, void* context);
bool sam3_query_hook(uint64_t bi, int32_t block, void* context);
