// The host functions that speak to the user, and the host's version. fdrv.h has the conventions.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void fdrv_set_status_message(const char* status);
void fdrv_log_message(uint64_t ti, const char* str);
void fdrv_print_string(uint64_t ti, int bank, const char* str, uint8_t error, uint8_t verbose_only);

// fdrv_print_string about no bank, and about no target either.
void fdrv_print_flags(uint64_t ti, uint8_t error, const char* str, uint8_t verbose_only);
void fdrv_print(const char* str);

// 1 for a host that does not have this function.
int fdrv_svc_flash_version(void);

#ifdef __cplusplus
}
#endif
