#include "flash/sam3/sam3_driver.h"

#include "core/format.h"
#include "flash/driver_hooks.h"

namespace {

constexpr int32_t kDetectRank = 999;
constexpr int32_t kFlashType = 2;

void reportUnimplemented(const char* function, bool einfo_set, EInfoRecord* einfo) {
  if (!einfo_set) return;
  einfo->id = EInfoRecord::kUnimplemented;
  einfo->str = gen_strprintf("Unimplemented driver function %s", function);
}

}  // namespace

void SAM7Flash_Server::detect(gadr, uint64_t, uint8_t* detected, uint8_t*, uint8_t*, const char*) {
  *detected = 0;
}

void SAM7Flash_Server::get_detect_rank(int32_t* rank) { *rank = kDetectRank; }

void SAM7Flash_Server::start_block_erase(uint64_t, int32_t, bool einfo_set, EInfoRecord* einfo) {
  reportUnimplemented("start block erase", einfo_set, einfo);
}

void SAM7Flash_Server::block_erase_done(uint64_t, int32_t, bool einfo_set, EInfoRecord* einfo, uint8_t*) {
  reportUnimplemented("block erase done", einfo_set, einfo);
}

void SAM7Flash_Server::copy_to_flash(uint64_t, int32_t, gadr, gadr, gadr, bool einfo_set,
                                     EInfoRecord* einfo) {
  reportUnimplemented("copy to flash", einfo_set, einfo);
}

void SAM7Flash_Server::program_direct(uint64_t, int32_t, const ByteArrayRecord*, gadr, bool einfo_set,
                                      EInfoRecord* einfo) {
  reportUnimplemented("program direct", einfo_set, einfo);
}

void SAM7Flash_Server::verify(uint64_t, int32_t, const ByteArrayRecord*, bool einfo_set, EInfoRecord* einfo,
                              uint8_t*) {
  reportUnimplemented("verify", einfo_set, einfo);
}

void SAM7Flash_Server::reset(uint64_t, int32_t, bool einfo_set, EInfoRecord* einfo) {
  reportUnimplemented("reset", einfo_set, einfo);
}

void SAM7Flash_Server::asynchronous_erase(uint64_t, uint8_t* async) { *async = 0; }

void SAM7Flash_Server::driver_valid(uint64_t, const LongArrayRecord*, uint8_t* valid, char**) { *valid = 0; }

void SAM7Flash_Server::get_flash_type(uint64_t, int32_t* ftype) { *ftype = kFlashType; }

void SAM7Flash_Server::driver_version(uint64_t, char**, int32_t, bool einfo_set, EInfoRecord* einfo) {
  reportUnimplemented("version", einfo_set, einfo);
}

void SAM7Flash_Server::find_chip_in_db(uint64_t, int32_t, uint8_t*, bool, bool, uint8_t* algorithms_selected,
                                       uint8_t* geometry_selected, const char*, const char*, const char*) {
  *algorithms_selected = 0;
  *geometry_selected = 0;
}

void SAM7Flash_Server::get_agent_size(uint64_t, int32_t* size) { *size = 0; }

void SAM7Flash_Server::block_crc(uint64_t, int32_t, bool einfo_set, EInfoRecord* einfo, uint64_t*) {
  reportUnimplemented("block crc", einfo_set, einfo);
}

void SAM7Flash_Server::read_array(uint64_t, gadr, int32_t, ByteArrayRecord*, bool einfo_set,
                                  EInfoRecord* einfo) {
  reportUnimplemented("read array", einfo_set, einfo);
}

void SAM7Flash_Server::block_erased(uint64_t, int32_t, bool einfo_set, EInfoRecord* einfo, uint8_t* erased) {
  *erased = 0;
  reportUnimplemented("block_erased", einfo_set, einfo);
}

void SAM7Flash_Server::blank_map(uint64_t, int32_t, int32_t, ByteArrayRecord*, int32_t, bool einfo_set,
                                 EInfoRecord* einfo) {
  reportUnimplemented("blank_map", einfo_set, einfo);
}

void sam3_block_crc_hook(uint64_t, int32_t, void*) {}

void sam3_notify_hook(uint64_t, int32_t, int32_t, void*) {}

bool sam3_query_hook(uint64_t, int32_t, void*) { return false; }

SAM7Flash_ServiceFactory::SAM7Flash_ServiceFactory()
    : ServiceFactory(isSharedObject ? SAM3FLASH_SERVICE_NAME : "sam3Flash", kNoLimit,
                     /*registerGlobally=*/true) {}

STPSpecClass* SAM7Flash_ServiceFactory::create(STPTransport* transport, int32_t localRN, int32_t remoteRN) {
  return new SAM7Flash_Server(transport, localRN, remoteRN);
}

void sam3StaticInit() { processWide<SAM7Flash_ServiceFactory>(); }
