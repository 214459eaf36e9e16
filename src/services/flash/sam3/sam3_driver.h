// The driver for SAM3 devices. Its answers are fixed: it detects no device, and reports every operation that
// would touch the flash as unimplemented.
#pragma once

#include <cstdint>

#include "flash/flashdriver_server.h"

class SAM7Flash_Server : public FlashDriver_Server {
 public:
  SAM7Flash_Server(STPTransport* transport, int32_t localRN, int32_t remoteRN)
      : FlashDriver_Server(transport, localRN, remoteRN) {}

  void detect(gadr base, uint64_t bi, uint8_t* detected, uint8_t* algorithms_selected,
              uint8_t* geometry_selected, const char* option) override;
  void get_detect_rank(int32_t* rank) override;
  void start_block_erase(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo) override;
  void block_erase_done(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo,
                        uint8_t* done) override;
  void copy_to_flash(uint64_t bi, int32_t block, gadr buf_start_addr, gadr buf_end_addr,
                     gadr flash_start_addr, bool einfo_set, EInfoRecord* einfo) override;
  void program_direct(uint64_t bi, int32_t block, const ByteArrayRecord* buffer, gadr start_addr,
                      bool einfo_set, EInfoRecord* einfo) override;
  void verify(uint64_t bi, int32_t block, const ByteArrayRecord* buffer, bool einfo_set, EInfoRecord* einfo,
              uint8_t* good) override;
  void reset(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo) override;
  void asynchronous_erase(uint64_t bi, uint8_t* async) override;
  void driver_valid(uint64_t bi, const LongArrayRecord* arch_info, uint8_t* valid, char** err_msg) override;
  void get_flash_type(uint64_t bi, int32_t* ftype) override;
  void driver_version(uint64_t bi, char** str, int32_t size, bool einfo_set, EInfoRecord* einfo) override;
  void find_chip_in_db(uint64_t ti, int32_t bank, uint8_t* device_detected, bool algorithms_in,
                       bool geometry_in, uint8_t* algorithms_selected, uint8_t* geometry_selected,
                       const char* userdir, const char* sitedir, const char* sitedefaultdir) override;
  void get_agent_size(uint64_t bi, int32_t* size) override;
  void block_crc(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo, uint64_t* crc) override;
  void read_array(uint64_t bi, gadr address, int32_t size, ByteArrayRecord* data, bool einfo_set,
                  EInfoRecord* einfo) override;
  void block_erased(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo, uint8_t* erased) override;
  void blank_map(uint64_t bi, int32_t block, int32_t page_bytes, ByteArrayRecord* map, int32_t map_bytes,
                 bool einfo_set, EInfoRecord* einfo) override;
};

class SAM7Flash_ServiceFactory : public ServiceFactory {
 public:
  SAM7Flash_ServiceFactory();

 protected:
  STPSpecClass* create(STPTransport* transport, int32_t localRN, int32_t remoteRN) override;
};

// Makes the process's SAM7Flash_ServiceFactory, which is never destroyed. For the library's load.
void sam3StaticInit();
