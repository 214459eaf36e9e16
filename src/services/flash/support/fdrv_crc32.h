// The standard CRC-32 for drivers. A length or a count of 0 or less stands for no bytes.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Need not be called: the table is a constant.
void fdrv_crc32_init(void);

uint32_t fdrv_crc32(const uint8_t* data, int length);

// The same in steps: start with 0xFFFFFFFF and invert the last result.
uint32_t fdrv_crc32_update(uint32_t crc, const uint8_t* data, int length);

// The CRC of `count` equal bytes, such as an erased block. Asking for the same one again costs nothing.
uint32_t fdrv_crc32_fill(int count, uint8_t value);

bool fdrv_crc32_self_test(void);

#ifdef __cplusplus
}
#endif
