// The requests that a driver sends to its host.
#include "flash/protocol/flash_schema.h"
#include "flash/protocol/flashdriver_server_impl.h"
#include "stp_transport/endpoint/ascii_fields.h"
#include "stp_transport/endpoint/field_calls.h"

namespace {

void callHost(STPSpecClass& server, MessageOf<kHostFunctions> function, RetryHandler* retry,
              STPStatus* status, const auto&... fields) {
  const STPRequest request{.index = function.index,
                           .flags = STP_FLAG_WANTS_REPLY | STP_FLAG_EXCLUSIVE_WAIT,
                           .retry = retry,
                           .status = status,
                           .tracesReplyLine = false};
  callPeer<AsciiEncoding>(server, request, fields...);
}

}  // namespace

void FlashDriver_server_Impl::send_bank_clear(uint64_t bi, RetryHandler* retry, STPStatus* status) {
  callHost(*this, "bank_clear", retry, status, in("bi", bi));
}

void FlashDriver_server_Impl::send_block_erase_elapsed_s(uint64_t bi, uint32_t block, uint32_t* elapsed_s,
                                                         RetryHandler* retry, STPStatus* status) {
  callHost(*this, "block_erase_elapsed_s", retry, status, in("bi", bi), in("block", block),
           out("elapsed_s", elapsed_s));
}

void FlashDriver_server_Impl::send_block_touched(uint64_t bi, uint32_t block, uint8_t* touched,
                                                 RetryHandler* retry, STPStatus* status) {
  callHost(*this, "block_touched", retry, status, in("bi", bi), in("block", block), out("touched", touched));
}

void FlashDriver_server_Impl::send_f2_block_address(uint64_t bi, uint32_t block, gadr* address,
                                                    RetryHandler* retry, STPStatus* status) {
  callHost(*this, "f2_block_address", retry, status, in("bi", bi), in("block", block),
           out("address", address));
}

void FlashDriver_server_Impl::send_f2_block_count(uint64_t bi, uint16_t* count, RetryHandler* retry,
                                                  STPStatus* status) {
  callHost(*this, "f2_block_count", retry, status, in("bi", bi), out("count", count));
}

void FlashDriver_server_Impl::send_f2_block_offset(uint64_t bi, uint32_t block, uint32_t* offset,
                                                   RetryHandler* retry, STPStatus* status) {
  callHost(*this, "f2_block_offset", retry, status, in("bi", bi), in("block", block), out("offset", offset));
}

void FlashDriver_server_Impl::send_f2_block_size(uint64_t bi, uint32_t block, uint32_t* size,
                                                 RetryHandler* retry, STPStatus* status) {
  callHost(*this, "f2_block_size", retry, status, in("bi", bi), in("block", block), out("size", size));
}

void FlashDriver_server_Impl::send_f2_block_valid(uint64_t bi, uint32_t block, uint8_t* valid,
                                                  RetryHandler* retry, STPStatus* status) {
  callHost(*this, "f2_block_valid", retry, status, in("bi", bi), in("block", block), out("valid", valid));
}

void FlashDriver_server_Impl::send_f2_device_size(uint64_t bi, uint32_t* size, RetryHandler* retry,
                                                  STPStatus* status) {
  callHost(*this, "f2_device_size", retry, status, in("bi", bi), out("size", size));
}

void FlashDriver_server_Impl::send_get_agent_start_addr(uint64_t ti, gadr* addr, RetryHandler* retry,
                                                        STPStatus* status) {
  callHost(*this, "get_agent_start_addr", retry, status, in("ti", ti), out("addr", addr));
}

void FlashDriver_server_Impl::send_get_arch_info(uint64_t bi, LongArrayRecord* arch_info, RetryHandler* retry,
                                                 STPStatus* status) {
  callHost(*this, "get_arch_info", retry, status, in("bi", bi), out("arch_info", arch_info));
}

void FlashDriver_server_Impl::send_get_base_address(uint64_t bi, gadr* base_address, RetryHandler* retry,
                                                    STPStatus* status) {
  callHost(*this, "get_base_address", retry, status, in("bi", bi), out("base_address", base_address));
}

void FlashDriver_server_Impl::send_get_bi(uint64_t ti, uint32_t bank, uint64_t* bi, RetryHandler* retry,
                                          STPStatus* status) {
  callHost(*this, "get_bi", retry, status, in("ti", ti), in("bank", bank), out("bi", bi));
}

void FlashDriver_server_Impl::send_get_blank_map(uint64_t bi, uint32_t block, ByteArrayRecord* buffer,
                                                 uint32_t* bytes_copied, RetryHandler* retry,
                                                 STPStatus* status) {
  callHost(*this, "get_blank_map", retry, status, in("bi", bi), in("block", block), out("buffer", buffer),
           out("bytes_copied", bytes_copied));
}

void FlashDriver_server_Impl::send_get_block_alignment(uint64_t ti, uint32_t* block_alignment,
                                                       RetryHandler* retry, STPStatus* status) {
  callHost(*this, "get_block_alignment", retry, status, in("ti", ti),
           out("block_alignment", block_alignment));
}

void FlashDriver_server_Impl::send_get_block_buffer(uint64_t bi, uint32_t block, ByteArrayRecord* buffer,
                                                    uint32_t* bytes_copied, RetryHandler* retry,
                                                    STPStatus* status) {
  callHost(*this, "get_block_buffer", retry, status, in("bi", bi), in("block", block), out("buffer", buffer),
           out("bytes_copied", bytes_copied));
}

void FlashDriver_server_Impl::send_get_block_erase_timeout_s(uint64_t bi, uint32_t* timeout_s,
                                                             RetryHandler* retry, STPStatus* status) {
  callHost(*this, "get_block_erase_timeout_s", retry, status, in("bi", bi), out("timeout_s", timeout_s));
}

void FlashDriver_server_Impl::send_get_chip_bits(uint64_t bi, uint32_t* chip_bits, RetryHandler* retry,
                                                 STPStatus* status) {
  callHost(*this, "get_chip_bits", retry, status, in("bi", bi), out("chip_bits", chip_bits));
}

void FlashDriver_server_Impl::send_get_cpu_string(uint64_t ti, char** cpu_string, RetryHandler* retry,
                                                  STPStatus* status) {
  callHost(*this, "get_cpu_string", retry, status, in("ti", ti), out("cpu_string", cpu_string));
}

void FlashDriver_server_Impl::send_get_device_bits(uint64_t bi, uint32_t* device_bits, RetryHandler* retry,
                                                   STPStatus* status) {
  callHost(*this, "get_device_bits", retry, status, in("bi", bi), out("device_bits", device_bits));
}

void FlashDriver_server_Impl::send_get_page_bytes(uint64_t bi, uint32_t block, uint32_t* page_bytes,
                                                  RetryHandler* retry, STPStatus* status) {
  callHost(*this, "get_page_bytes", retry, status, in("bi", bi), in("block", block),
           out("page_bytes", page_bytes));
}

void FlashDriver_server_Impl::send_get_target_ram_bytes(uint64_t ti, uint32_t* bytes, RetryHandler* retry,
                                                        STPStatus* status) {
  callHost(*this, "get_target_ram_bytes", retry, status, in("ti", ti), out("bytes", bytes));
}

void FlashDriver_server_Impl::send_get_ti(uint64_t bi, uint64_t* ti, RetryHandler* retry, STPStatus* status) {
  callHost(*this, "get_ti", retry, status, in("bi", bi), out("ti", ti));
}

void FlashDriver_server_Impl::send_get_timed_block(uint64_t bi, uint32_t* block, RetryHandler* retry,
                                                   STPStatus* status) {
  callHost(*this, "get_timed_block", retry, status, in("bi", bi), out("block", block));
}

void FlashDriver_server_Impl::send_is_bank_setup(uint64_t bi, uint8_t* setup, RetryHandler* retry,
                                                 STPStatus* status) {
  callHost(*this, "is_bank_setup", retry, status, in("bi", bi), out("setup", setup));
}

void FlashDriver_server_Impl::send_is_big_endian(uint64_t ti, uint8_t* big_endian, RetryHandler* retry,
                                                 STPStatus* status) {
  callHost(*this, "is_big_endian", retry, status, in("ti", ti), out("big_endian", big_endian));
}

void FlashDriver_server_Impl::send_is_shadow_bank(uint64_t bi, uint8_t* shadow, RetryHandler* retry,
                                                  STPStatus* status) {
  callHost(*this, "is_shadow_bank", retry, status, in("bi", bi), out("shadow", shadow));
}

void FlashDriver_server_Impl::send_log_message(uint64_t ti, const char* str, RetryHandler* retry,
                                               STPStatus* status) {
  callHost(*this, "log_message", retry, status, in("ti", ti), in("str", str));
}

void FlashDriver_server_Impl::send_mark_bank_setup(uint64_t bi, RetryHandler* retry, STPStatus* status) {
  callHost(*this, "mark_bank_setup", retry, status, in("bi", bi));
}

void FlashDriver_server_Impl::send_print_string(uint64_t ti, uint32_t bank, const char* str, uint8_t error,
                                                uint8_t verbose_only, RetryHandler* retry,
                                                STPStatus* status) {
  callHost(*this, "print_string", retry, status, in("ti", ti), in("bank", bank), in("str", str),
           in("error", error), in("verbose_only", verbose_only));
}

void FlashDriver_server_Impl::send_set_arch_info(uint64_t bi, const LongArrayRecord* arch_info,
                                                 RetryHandler* retry, STPStatus* status) {
  callHost(*this, "set_arch_info", retry, status, in("bi", bi), in("arch_info", *arch_info));
}

void FlashDriver_server_Impl::send_set_big_endian(uint64_t ti, uint8_t big_endian, RetryHandler* retry,
                                                  STPStatus* status) {
  callHost(*this, "set_big_endian", retry, status, in("ti", ti), in("big_endian", big_endian));
}

void FlashDriver_server_Impl::send_set_block_buffer(uint64_t bi, uint32_t block,
                                                    const ByteArrayRecord* buffer, uint32_t* bytes_copied,
                                                    RetryHandler* retry, STPStatus* status) {
  callHost(*this, "set_block_buffer", retry, status, in("bi", bi), in("block", block), in("buffer", *buffer),
           out("bytes_copied", bytes_copied));
}

void FlashDriver_server_Impl::send_set_block_erase_timeout_s(uint64_t bi, uint32_t timeout_s,
                                                             RetryHandler* retry, STPStatus* status) {
  callHost(*this, "set_block_erase_timeout_s", retry, status, in("bi", bi), in("timeout_s", timeout_s));
}

void FlashDriver_server_Impl::send_set_device_ports(uint64_t bi, uint32_t device_width, uint32_t chip_width,
                                                    RetryHandler* retry, STPStatus* status) {
  callHost(*this, "set_device_ports", retry, status, in("bi", bi), in("device_width", device_width),
           in("chip_width", chip_width));
}

void FlashDriver_server_Impl::send_set_ebr(uint64_t bi, uint32_t i, uint32_t offset, uint32_t first_block,
                                           uint32_t block_count, uint32_t block_size, uint8_t valid,
                                           uint32_t page_bytes, RetryHandler* retry, STPStatus* status) {
  callHost(*this, "set_ebr", retry, status, in("bi", bi), in("i", i), in("offset", offset),
           in("first_block", first_block), in("block_count", block_count), in("block_size", block_size),
           in("valid", valid), in("page_bytes", page_bytes));
}

void FlashDriver_server_Impl::send_set_erased_val(uint64_t bi, uint32_t e_val, RetryHandler* retry,
                                                  STPStatus* status) {
  callHost(*this, "set_erased_val", retry, status, in("bi", bi), in("e_val", e_val));
}

void FlashDriver_server_Impl::send_set_status_message(const char* text, RetryHandler* retry,
                                                      STPStatus* status) {
  callHost(*this, "set_status_message", retry, status, in("status", text));
}

void FlashDriver_server_Impl::send_start_block_timer(uint64_t bi, uint32_t block, RetryHandler* retry,
                                                     STPStatus* status) {
  callHost(*this, "start_block_timer", retry, status, in("bi", bi), in("block", block));
}

void FlashDriver_server_Impl::send_svc_flash_version(uint32_t* version, RetryHandler* retry,
                                                     STPStatus* status) {
  callHost(*this, "svc_flash_version", retry, status, out("version", version));
}

void FlashDriver_server_Impl::send_target_clear_bp(uint64_t ti, uint32_t bpid, RetryHandler* retry,
                                                   STPStatus* status) {
  callHost(*this, "target_clear_bp", retry, status, in("ti", ti), in("bpid", bpid));
}

void FlashDriver_server_Impl::send_target_pad_addr32(uint64_t ti, uint32_t addr32, gadr* address,
                                                     RetryHandler* retry, STPStatus* status) {
  callHost(*this, "target_pad_addr32", retry, status, in("ti", ti), in("addr32", addr32),
           out("address", address));
}

void FlashDriver_server_Impl::send_target_ptr_bits(uint64_t ti, uint8_t einfo_set, EInfoRecord* einfo,
                                                   uint32_t* bits, RetryHandler* retry, STPStatus* status) {
  callHost(*this, "target_ptr_bits", retry, status, in("ti", ti), in("einfo_set", einfo_set),
           out("einfo", einfo), out("bits", bits));
}

void FlashDriver_server_Impl::send_target_read(uint64_t ti, gadr address, uint8_t bits, uint8_t einfo_set,
                                               EInfoRecord* einfo, uint64_t* val, RetryHandler* retry,
                                               STPStatus* status) {
  callHost(*this, "target_read", retry, status, in("ti", ti), in("address", address), in("bits", bits),
           in("einfo_set", einfo_set), out("einfo", einfo), out("val", val));
}

void FlashDriver_server_Impl::send_target_readarray8(uint64_t ti, gadr address, uint32_t size,
                                                     ByteArrayRecord* data, uint8_t einfo_set,
                                                     EInfoRecord* einfo, RetryHandler* retry,
                                                     STPStatus* status) {
  callHost(*this, "target_readarray8", retry, status, in("ti", ti), in("address", address), in("size", size),
           out("data", data), in("einfo_set", einfo_set), out("einfo", einfo));
}

void FlashDriver_server_Impl::send_target_regread(uint64_t ti, const char* regname, uint8_t einfo_set,
                                                  EInfoRecord* einfo, uint64_t* val, RetryHandler* retry,
                                                  STPStatus* status) {
  callHost(*this, "target_regread", retry, status, in("ti", ti), in("regname", regname),
           in("einfo_set", einfo_set), out("einfo", einfo), out("val", val));
}

void FlashDriver_server_Impl::send_target_regwrite(uint64_t ti, const char* regname, uint64_t data,
                                                   uint8_t is_addr, uint8_t einfo_set, EInfoRecord* einfo,
                                                   RetryHandler* retry, STPStatus* status) {
  callHost(*this, "target_regwrite", retry, status, in("ti", ti), in("regname", regname), in("data", data),
           in("is_addr", is_addr), in("einfo_set", einfo_set), out("einfo", einfo));
}

void FlashDriver_server_Impl::send_target_run(uint64_t ti, const AgentRunRecord* agent, uint8_t einfo_set,
                                              EInfoRecord* einfo, RetryHandler* retry, STPStatus* status) {
  callHost(*this, "target_run", retry, status, in("ti", ti), in("agent", *agent), in("einfo_set", einfo_set),
           out("einfo", einfo));
}

void FlashDriver_server_Impl::send_target_set_bp(uint64_t ti, gadr address, uint32_t bits, uint8_t einfo_set,
                                                 EInfoRecord* einfo, uint32_t* id, RetryHandler* retry,
                                                 STPStatus* status) {
  callHost(*this, "target_set_bp", retry, status, in("ti", ti), in("address", address), in("bits", bits),
           in("einfo_set", einfo_set), out("einfo", einfo), out("id", id));
}

void FlashDriver_server_Impl::send_target_write(uint64_t ti, gadr address, uint8_t bits, uint64_t data,
                                                uint8_t einfo_set, EInfoRecord* einfo, RetryHandler* retry,
                                                STPStatus* status) {
  callHost(*this, "target_write", retry, status, in("ti", ti), in("address", address), in("bits", bits),
           in("data", data), in("einfo_set", einfo_set), out("einfo", einfo));
}

void FlashDriver_server_Impl::send_target_writearray16(uint64_t ti, gadr address, const WordArrayRecord* data,
                                                       uint8_t instructions, uint8_t blockwrite,
                                                       uint8_t einfo_set, EInfoRecord* einfo,
                                                       RetryHandler* retry, STPStatus* status) {
  callHost(*this, "target_writearray16", retry, status, in("ti", ti), in("address", address),
           in("data", *data), in("instructions", instructions), in("blockwrite", blockwrite),
           in("einfo_set", einfo_set), out("einfo", einfo));
}

void FlashDriver_server_Impl::send_target_writearray32(uint64_t ti, gadr address, const LongArrayRecord* data,
                                                       uint8_t instructions, uint8_t blockwrite,
                                                       uint8_t einfo_set, EInfoRecord* einfo,
                                                       RetryHandler* retry, STPStatus* status) {
  callHost(*this, "target_writearray32", retry, status, in("ti", ti), in("address", address),
           in("data", *data), in("instructions", instructions), in("blockwrite", blockwrite),
           in("einfo_set", einfo_set), out("einfo", einfo));
}

void FlashDriver_server_Impl::send_target_writearray8(uint64_t ti, gadr address, const ByteArrayRecord* data,
                                                      uint8_t instructions, uint8_t blockwrite,
                                                      uint8_t einfo_set, EInfoRecord* einfo,
                                                      RetryHandler* retry, STPStatus* status) {
  callHost(*this, "target_writearray8", retry, status, in("ti", ti), in("address", address),
           in("data", *data), in("instructions", instructions), in("blockwrite", blockwrite),
           in("einfo_set", einfo_set), out("einfo", einfo));
}

void FlashDriver_server_Impl::send_unlock_blocks_enabled(uint64_t bi, uint8_t* unlock, RetryHandler* retry,
                                                         STPStatus* status) {
  callHost(*this, "unlock_blocks_enabled", retry, status, in("bi", bi), out("unlock", unlock));
}
