// The host functions for the host's records of a flash bank and its blocks. fdrv.h has the conventions.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint64_t fdrv_get_ti(uint64_t bi);
uint64_t fdrv_get_bi(uint64_t ti, int bank);

// Setting a bank up. Widths are in bits: a device consists of one chip, or of several side by side.
void fdrv_bank_clear(uint64_t bi);
void fdrv_set_device_ports(uint64_t bi, int device_width, int chip_width);
void fdrv_set_erased_val(uint64_t bi, uint8_t e_val);
void fdrv_mark_bank_setup(uint64_t bi);

// Sets erase-block region `i`: a run of equal blocks that begins `offset` bytes into the bank.
void fdrv_set_ebr(uint64_t bi, int i, int offset, int first_block, int block_count, int block_size,
                  uint8_t valid, int page_bytes);

uint64_t fdrv_get_base_address(uint64_t bi);
int fdrv_get_device_bits(uint64_t bi);
int fdrv_get_chip_bits(uint64_t bi);
uint32_t fdrv_f2_device_size(uint64_t bi);
uint16_t fdrv_f2_block_count(uint64_t bi);
uint8_t fdrv_is_bank_setup(uint64_t bi);
uint8_t fdrv_is_shadow_bank(uint64_t bi);
uint8_t fdrv_unlock_blocks_enabled(uint64_t bi);

// Words that the host keeps with the bank. Those that it does not have stay as they are in `words`.
void fdrv_get_arch_info(uint64_t bi, uint32_t* words, int n);
void fdrv_set_arch_info(uint64_t bi, const uint32_t* words, int n);

uint32_t fdrv_f2_block_offset(uint64_t bi, int block);
uint64_t fdrv_f2_block_address(uint64_t bi, int block);
uint32_t fdrv_f2_block_size(uint64_t bi, int block);
uint8_t fdrv_f2_block_valid(uint64_t bi, int block);
uint8_t fdrv_block_touched(uint64_t bi, int block);

// Only the low 16 bits of the host's number.
uint16_t fdrv_get_page_bytes(uint64_t bi, int block);

// `bytes_copied`, which may be null, gets the host's own figure. That can be more than `length`.
void fdrv_get_block_buffer(uint64_t bi, int block, void* buffer, int length, int* bytes_copied);
void fdrv_set_block_buffer(uint64_t bi, int block, const void* data, int count, int* bytes_copied);
void fdrv_get_blank_map(uint64_t bi, int block, void* map, int length, int* bytes_copied);

// Timing the erasure of a block.
int fdrv_get_block_erase_timeout_s(uint64_t bi);
void fdrv_set_block_erase_timeout_s(uint64_t bi, int timeout_s);
void fdrv_start_block_timer(uint64_t bi, int block);
int fdrv_get_timed_block(uint64_t bi);
int fdrv_block_erase_elapsed_s(uint64_t bi, int block);

#ifdef __cplusplus
}
#endif
