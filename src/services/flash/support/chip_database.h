// The attribute files in which a driver describes its chips. docs/writing-a-driver.md has their keys.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
class AttrFile;
class AttrNode;
extern "C" {
#else
typedef struct AttrFile AttrFile;
typedef struct AttrNode AttrNode;
#endif

// Reads `file` from each of the folders that has it, in this order, into one new database.
void fdrv_load_flash_chips(const char* file, const char* userdir, const char* sitedir,
                           const char* sitedefaultdir);

// Null before the first load. The database and its groups are valid until the next one.
AttrFile* fdrv_flash_chips_db(void);

// Sends the runs in the chip's group "geometry" to the host as the bank's erase-block regions, and sets *ok.
// A run that is unsound or does not reach the host clears *ok and ends the call; those before it stay.
// Without any run *ok is left as it is.
void fdrv_apply_geometry(const AttrNode* chip, uint64_t bi, uint8_t* ok, int default_page_bytes);

#ifdef __cplusplus
}
#endif
