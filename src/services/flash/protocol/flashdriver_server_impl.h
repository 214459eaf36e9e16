// The server's end of the FlashDriver protocol. A driver derives from it, implements the operations, and
// reaches the target and the host's records of the flash through the host functions.
//
// Parameters have the names of their fields. `bi` and `ti` are the host's handles of a bank and a target.
#pragma once

#include <cstdint>

#include "flash/protocol/flash_records.h"
#include "stp_transport/endpoint/stp_specclass.h"

class FlashDriver_server_Impl : public STPSpecClass {
 public:
  // setTransport, and a retry handler that runs the event loop, so that a host which does not answer a host
  // function at once is driven until it does, for at most ten seconds.
  void attachToHost(STPTransport* transport, int32_t localRN, int32_t remoteRN);

  // The operations. Inputs are valid until the call returns, and one that the host left out is 0, null or
  // empty. Outputs arrive cleared; texts and array data stored in them must come from the allocation hooks,
  // and are released after the reply. `einfo` is to be filled only when `einfo_set` is true.
  virtual void detect(gadr base, uint64_t bi, uint8_t* detected, uint8_t* algorithms_selected,
                      uint8_t* geometry_selected, const char* option) = 0;
  virtual void get_detect_rank(int32_t* rank) = 0;
  virtual void start_block_erase(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo) = 0;
  virtual void block_erase_done(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo,
                                uint8_t* done) = 0;
  virtual void copy_to_flash(uint64_t bi, int32_t block, gadr buf_start_addr, gadr buf_end_addr,
                             gadr flash_start_addr, bool einfo_set, EInfoRecord* einfo) = 0;
  virtual void program_direct(uint64_t bi, int32_t block, const ByteArrayRecord* buffer, gadr start_addr,
                              bool einfo_set, EInfoRecord* einfo) = 0;
  virtual void verify(uint64_t bi, int32_t block, const ByteArrayRecord* buffer, bool einfo_set,
                      EInfoRecord* einfo, uint8_t* good) = 0;
  virtual void reset(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo) = 0;
  virtual void asynchronous_erase(uint64_t bi, uint8_t* async) = 0;
  virtual void driver_valid(uint64_t bi, const LongArrayRecord* arch_info, uint8_t* valid,
                            char** err_msg) = 0;
  virtual void get_flash_type(uint64_t bi, int32_t* ftype) = 0;
  virtual void driver_version(uint64_t bi, char** str, int32_t size, bool einfo_set, EInfoRecord* einfo) = 0;
  virtual void find_chip_in_db(uint64_t ti, int32_t bank, uint8_t* device_detected, bool algorithms_in,
                               bool geometry_in, uint8_t* algorithms_selected, uint8_t* geometry_selected,
                               const char* userdir, const char* sitedir, const char* sitedefaultdir) = 0;
  virtual void get_agent_size(uint64_t bi, int32_t* size) = 0;
  virtual void block_crc(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo, uint64_t* crc) = 0;
  virtual void read_array(uint64_t bi, gadr address, int32_t size, ByteArrayRecord* data, bool einfo_set,
                          EInfoRecord* einfo) = 0;
  virtual void block_erased(uint64_t bi, int32_t block, bool einfo_set, EInfoRecord* einfo,
                            uint8_t* erased) = 0;
  virtual void blank_map(uint64_t bi, int32_t block, int32_t page_bytes, ByteArrayRecord* map,
                         int32_t map_bytes, bool einfo_set, EInfoRecord* einfo) = 0;

  // The host functions. Each waits for its reply, through `retry` or, if that is null, the endpoint's own
  // handler; `status` may be null. Texts and array data in the outputs are the caller's to release. Without a
  // reply the outputs are 0, null or empty, except that an address keeps its value.
  void send_bank_clear(uint64_t bi, RetryHandler* retry, STPStatus* status);
  void send_block_erase_elapsed_s(uint64_t bi, uint32_t block, uint32_t* elapsed_s, RetryHandler* retry,
                                  STPStatus* status);
  void send_block_touched(uint64_t bi, uint32_t block, uint8_t* touched, RetryHandler* retry,
                          STPStatus* status);
  void send_f2_block_address(uint64_t bi, uint32_t block, gadr* address, RetryHandler* retry,
                             STPStatus* status);
  void send_f2_block_count(uint64_t bi, uint16_t* count, RetryHandler* retry, STPStatus* status);
  void send_f2_block_offset(uint64_t bi, uint32_t block, uint32_t* offset, RetryHandler* retry,
                            STPStatus* status);
  void send_f2_block_size(uint64_t bi, uint32_t block, uint32_t* size, RetryHandler* retry,
                          STPStatus* status);
  void send_f2_block_valid(uint64_t bi, uint32_t block, uint8_t* valid, RetryHandler* retry,
                           STPStatus* status);
  void send_f2_device_size(uint64_t bi, uint32_t* size, RetryHandler* retry, STPStatus* status);
  void send_get_agent_start_addr(uint64_t ti, gadr* addr, RetryHandler* retry, STPStatus* status);
  void send_get_arch_info(uint64_t bi, LongArrayRecord* arch_info, RetryHandler* retry, STPStatus* status);
  void send_get_base_address(uint64_t bi, gadr* base_address, RetryHandler* retry, STPStatus* status);
  void send_get_bi(uint64_t ti, uint32_t bank, uint64_t* bi, RetryHandler* retry, STPStatus* status);
  void send_get_blank_map(uint64_t bi, uint32_t block, ByteArrayRecord* buffer, uint32_t* bytes_copied,
                          RetryHandler* retry, STPStatus* status);
  void send_get_block_alignment(uint64_t ti, uint32_t* block_alignment, RetryHandler* retry,
                                STPStatus* status);
  void send_get_block_buffer(uint64_t bi, uint32_t block, ByteArrayRecord* buffer, uint32_t* bytes_copied,
                             RetryHandler* retry, STPStatus* status);
  void send_get_block_erase_timeout_s(uint64_t bi, uint32_t* timeout_s, RetryHandler* retry,
                                      STPStatus* status);
  void send_get_chip_bits(uint64_t bi, uint32_t* chip_bits, RetryHandler* retry, STPStatus* status);
  void send_get_cpu_string(uint64_t ti, char** cpu_string, RetryHandler* retry, STPStatus* status);
  void send_get_device_bits(uint64_t bi, uint32_t* device_bits, RetryHandler* retry, STPStatus* status);
  void send_get_page_bytes(uint64_t bi, uint32_t block, uint32_t* page_bytes, RetryHandler* retry,
                           STPStatus* status);
  void send_get_target_ram_bytes(uint64_t ti, uint32_t* bytes, RetryHandler* retry, STPStatus* status);
  void send_get_ti(uint64_t bi, uint64_t* ti, RetryHandler* retry, STPStatus* status);
  void send_get_timed_block(uint64_t bi, uint32_t* block, RetryHandler* retry, STPStatus* status);
  void send_is_bank_setup(uint64_t bi, uint8_t* setup, RetryHandler* retry, STPStatus* status);
  void send_is_big_endian(uint64_t ti, uint8_t* big_endian, RetryHandler* retry, STPStatus* status);
  void send_is_shadow_bank(uint64_t bi, uint8_t* shadow, RetryHandler* retry, STPStatus* status);
  void send_log_message(uint64_t ti, const char* str, RetryHandler* retry, STPStatus* status);
  void send_mark_bank_setup(uint64_t bi, RetryHandler* retry, STPStatus* status);
  void send_print_string(uint64_t ti, uint32_t bank, const char* str, uint8_t error, uint8_t verbose_only,
                         RetryHandler* retry, STPStatus* status);
  void send_set_arch_info(uint64_t bi, const LongArrayRecord* arch_info, RetryHandler* retry,
                          STPStatus* status);
  void send_set_big_endian(uint64_t ti, uint8_t big_endian, RetryHandler* retry, STPStatus* status);
  void send_set_block_buffer(uint64_t bi, uint32_t block, const ByteArrayRecord* buffer,
                             uint32_t* bytes_copied, RetryHandler* retry, STPStatus* status);
  void send_set_block_erase_timeout_s(uint64_t bi, uint32_t timeout_s, RetryHandler* retry,
                                      STPStatus* status);
  void send_set_device_ports(uint64_t bi, uint32_t device_width, uint32_t chip_width, RetryHandler* retry,
                             STPStatus* status);
  void send_set_ebr(uint64_t bi, uint32_t i, uint32_t offset, uint32_t first_block, uint32_t block_count,
                    uint32_t block_size, uint8_t valid, uint32_t page_bytes, RetryHandler* retry,
                    STPStatus* status);
  void send_set_erased_val(uint64_t bi, uint32_t e_val, RetryHandler* retry, STPStatus* status);
  void send_set_status_message(const char* text, RetryHandler* retry, STPStatus* status);
  void send_start_block_timer(uint64_t bi, uint32_t block, RetryHandler* retry, STPStatus* status);
  void send_svc_flash_version(uint32_t* version, RetryHandler* retry, STPStatus* status);
  void send_target_clear_bp(uint64_t ti, uint32_t bpid, RetryHandler* retry, STPStatus* status);
  void send_target_pad_addr32(uint64_t ti, uint32_t addr32, gadr* address, RetryHandler* retry,
                              STPStatus* status);
  void send_target_ptr_bits(uint64_t ti, uint8_t einfo_set, EInfoRecord* einfo, uint32_t* bits,
                            RetryHandler* retry, STPStatus* status);
  void send_target_read(uint64_t ti, gadr address, uint8_t bits, uint8_t einfo_set, EInfoRecord* einfo,
                        uint64_t* val, RetryHandler* retry, STPStatus* status);
  void send_target_readarray8(uint64_t ti, gadr address, uint32_t size, ByteArrayRecord* data,
                              uint8_t einfo_set, EInfoRecord* einfo, RetryHandler* retry, STPStatus* status);
  void send_target_regread(uint64_t ti, const char* regname, uint8_t einfo_set, EInfoRecord* einfo,
                           uint64_t* val, RetryHandler* retry, STPStatus* status);
  void send_target_regwrite(uint64_t ti, const char* regname, uint64_t data, uint8_t is_addr,
                            uint8_t einfo_set, EInfoRecord* einfo, RetryHandler* retry, STPStatus* status);
  void send_target_run(uint64_t ti, const AgentRunRecord* agent, uint8_t einfo_set, EInfoRecord* einfo,
                       RetryHandler* retry, STPStatus* status);
  void send_target_set_bp(uint64_t ti, gadr address, uint32_t bits, uint8_t einfo_set, EInfoRecord* einfo,
                          uint32_t* id, RetryHandler* retry, STPStatus* status);
  void send_target_write(uint64_t ti, gadr address, uint8_t bits, uint64_t data, uint8_t einfo_set,
                         EInfoRecord* einfo, RetryHandler* retry, STPStatus* status);
  void send_target_writearray16(uint64_t ti, gadr address, const WordArrayRecord* data, uint8_t instructions,
                                uint8_t blockwrite, uint8_t einfo_set, EInfoRecord* einfo,
                                RetryHandler* retry, STPStatus* status);
  void send_target_writearray32(uint64_t ti, gadr address, const LongArrayRecord* data, uint8_t instructions,
                                uint8_t blockwrite, uint8_t einfo_set, EInfoRecord* einfo,
                                RetryHandler* retry, STPStatus* status);
  void send_target_writearray8(uint64_t ti, gadr address, const ByteArrayRecord* data, uint8_t instructions,
                               uint8_t blockwrite, uint8_t einfo_set, EInfoRecord* einfo, RetryHandler* retry,
                               STPStatus* status);
  void send_unlock_blocks_enabled(uint64_t bi, uint8_t* unlock, RetryHandler* retry, STPStatus* status);

 protected:
  FlashDriver_server_Impl();

  int32_t defaultLocalRN() const override { return SAM3FLASH_SERVICE_RN; }
  int32_t defaultRemoteRN() const override { return SAM3FLASH_HOST_RN; }

  // Runs the operation that the request names, and ignores one that does not exist.
  void handleAsciiMessage(STPMessage& request, STPMessage* reply, int32_t id) override;
};
