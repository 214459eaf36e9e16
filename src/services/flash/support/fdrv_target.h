// The host functions for the target: its memory, registers and breakpoints. fdrv.h has the conventions.
#pragma once

#include <stdint.h>

#include "flash/support/fdrv_einfo.h"

#ifdef __cplusplus
extern "C" {
#endif

// One run of a code agent. Only the host interprets the safe area and the wait cycle.
typedef struct fdrv_agent {
  uint64_t start_addr;
  uint64_t finish_addr;
  uint32_t agent_size;  // in bytes
  uint64_t safe_begin;
  uint32_t safe_length;
  uint32_t wait_cycle_begin_off;
  uint32_t wait_cycle_size;
  uint32_t timeout_ms;
  uint8_t addresses_given;  // for run_agent; it is not sent
} fdrv_agent;

// Stores at most length - 1 characters and a NUL.
void fdrv_get_cpu_string(uint64_t ti, char* buffer, int length);

uint8_t fdrv_is_big_endian(uint64_t ti);
void fdrv_set_big_endian(uint64_t ti, int big_endian);
int fdrv_get_block_alignment(uint64_t ti);
int fdrv_target_ptr_bits(uint64_t ti, fdrv_einfo* einfo);

// The RAM that agents may use.
uint64_t fdrv_get_agent_start_addr(uint64_t ti);
int fdrv_get_target_ram_bytes(uint64_t ti);

// Fills the upper half of a 32-bit address with ones if the target does so. Any other address stays as it is.
uint64_t fdrv_target_pad_addr32(uint64_t ti, uint64_t address);

uint64_t fdrv_target_read(uint64_t ti, uint64_t address, uint8_t bits, fdrv_einfo* einfo);
void fdrv_target_write(uint64_t ti, uint64_t address, uint8_t bits, uint64_t data, fdrv_einfo* einfo);

// Returns the number of bytes stored. A host may deliver fewer than `size` and report no error.
int fdrv_target_readarray8(uint64_t ti, uint64_t address, void* buffer, int size, fdrv_einfo* einfo);

// `data` holds `count` values, which the host stores in the target's byte order.
void fdrv_target_writearray8(uint64_t ti, uint64_t address, const void* data, int count, uint8_t instructions,
                             uint8_t blockwrite, fdrv_einfo* einfo);
void fdrv_target_writearray16(uint64_t ti, uint64_t address, const void* data, int count,
                              uint8_t instructions, uint8_t blockwrite, fdrv_einfo* einfo);
void fdrv_target_writearray32(uint64_t ti, uint64_t address, const void* data, int count,
                              uint8_t instructions, uint8_t blockwrite, fdrv_einfo* einfo);

uint64_t fdrv_target_regread(uint64_t ti, const char* regname, fdrv_einfo* einfo);
void fdrv_target_regwrite(uint64_t ti, const char* regname, uint64_t data, uint8_t is_addr,
                          fdrv_einfo* einfo);

// Returns the breakpoint's id. `bits` is the width of the instruction.
int fdrv_target_set_bp(uint64_t ti, uint64_t address, uint8_t bits, fdrv_einfo* einfo);
void fdrv_target_clear_bp(uint64_t ti, int bpid);

void fdrv_target_run(uint64_t ti, const fdrv_agent* agent, fdrv_einfo* einfo);

#ifdef __cplusplus
}
#endif
