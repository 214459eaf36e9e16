#include "flash/support/fdrv_bank.h"

#include "flash/support/host_call.h"

namespace {

// Sends or fetches the bytes of a block, whichever `send` does.
void exchangeBlockBytes(auto send, uint64_t bi, int block, HostArray<uint8_t>& bytes, int* bytesCopied) {
  const auto copied = askHost<uint32_t>(send, bi, block, bytes.record());
  if (bytesCopied) *bytesCopied = static_cast<int>(copied);
}

}  // namespace

uint64_t fdrv_get_ti(uint64_t bi) { return askHost<uint64_t>(&HostSender::send_get_ti, bi); }

uint64_t fdrv_get_bi(uint64_t ti, int bank) { return askHost<uint64_t>(&HostSender::send_get_bi, ti, bank); }

void fdrv_bank_clear(uint64_t bi) { tellHost(&HostSender::send_bank_clear, bi); }

void fdrv_set_device_ports(uint64_t bi, int device_width, int chip_width) {
  tellHost(&HostSender::send_set_device_ports, bi, device_width, chip_width);
}

void fdrv_set_erased_val(uint64_t bi, uint8_t e_val) {
  tellHost(&HostSender::send_set_erased_val, bi, e_val);
}

void fdrv_mark_bank_setup(uint64_t bi) { tellHost(&HostSender::send_mark_bank_setup, bi); }

void fdrv_set_ebr(uint64_t bi, int i, int offset, int first_block, int block_count, int block_size,
                  uint8_t valid, int page_bytes) {
  tellHost(&HostSender::send_set_ebr, bi, i, offset, first_block, block_count, block_size, valid, page_bytes);
}

uint64_t fdrv_get_base_address(uint64_t bi) {
  return askHostForAddress(&HostSender::send_get_base_address, bi);
}

int fdrv_get_device_bits(uint64_t bi) { return askHost<uint32_t>(&HostSender::send_get_device_bits, bi); }

int fdrv_get_chip_bits(uint64_t bi) { return askHost<uint32_t>(&HostSender::send_get_chip_bits, bi); }

uint32_t fdrv_f2_device_size(uint64_t bi) { return askHost<uint32_t>(&HostSender::send_f2_device_size, bi); }

uint16_t fdrv_f2_block_count(uint64_t bi) { return askHost<uint16_t>(&HostSender::send_f2_block_count, bi); }

uint8_t fdrv_is_bank_setup(uint64_t bi) { return askHost<uint8_t>(&HostSender::send_is_bank_setup, bi); }

uint8_t fdrv_is_shadow_bank(uint64_t bi) { return askHost<uint8_t>(&HostSender::send_is_shadow_bank, bi); }

uint8_t fdrv_unlock_blocks_enabled(uint64_t bi) {
  return askHost<uint8_t>(&HostSender::send_unlock_blocks_enabled, bi);
}

void fdrv_get_arch_info(uint64_t bi, uint32_t* words, int n) {
  HostArray<uint32_t> info;
  tellHost(&HostSender::send_get_arch_info, bi, info.record());
  info.copyTo(words, n);
}

void fdrv_set_arch_info(uint64_t bi, const uint32_t* words, int n) {
  tellHost(&HostSender::send_set_arch_info, bi, HostArray<uint32_t>(words, n).record());
}

uint32_t fdrv_f2_block_offset(uint64_t bi, int block) {
  return askHost<uint32_t>(&HostSender::send_f2_block_offset, bi, block);
}

uint64_t fdrv_f2_block_address(uint64_t bi, int block) {
  return askHostForAddress(&HostSender::send_f2_block_address, bi, block);
}

uint32_t fdrv_f2_block_size(uint64_t bi, int block) {
  return askHost<uint32_t>(&HostSender::send_f2_block_size, bi, block);
}

uint8_t fdrv_f2_block_valid(uint64_t bi, int block) {
  return askHost<uint8_t>(&HostSender::send_f2_block_valid, bi, block);
}

uint8_t fdrv_block_touched(uint64_t bi, int block) {
  return askHost<uint8_t>(&HostSender::send_block_touched, bi, block);
}

uint16_t fdrv_get_page_bytes(uint64_t bi, int block) {
  return static_cast<uint16_t>(askHost<uint32_t>(&HostSender::send_get_page_bytes, bi, block));
}

void fdrv_get_block_buffer(uint64_t bi, int block, void* buffer, int length, int* bytes_copied) {
  HostArray<uint8_t> bytes;
  exchangeBlockBytes(&HostSender::send_get_block_buffer, bi, block, bytes, bytes_copied);
  bytes.copyTo(buffer, length);
}

void fdrv_set_block_buffer(uint64_t bi, int block, const void* data, int count, int* bytes_copied) {
  HostArray<uint8_t> bytes(data, count);
  exchangeBlockBytes(&HostSender::send_set_block_buffer, bi, block, bytes, bytes_copied);
}

void fdrv_get_blank_map(uint64_t bi, int block, void* map, int length, int* bytes_copied) {
  HostArray<uint8_t> bytes;
  exchangeBlockBytes(&HostSender::send_get_blank_map, bi, block, bytes, bytes_copied);
  bytes.copyTo(map, length);
}

int fdrv_get_block_erase_timeout_s(uint64_t bi) {
  return askHost<uint32_t>(&HostSender::send_get_block_erase_timeout_s, bi);
}

void fdrv_set_block_erase_timeout_s(uint64_t bi, int timeout_s) {
  tellHost(&HostSender::send_set_block_erase_timeout_s, bi, timeout_s);
}

void fdrv_start_block_timer(uint64_t bi, int block) {
  tellHost(&HostSender::send_start_block_timer, bi, block);
}

int fdrv_get_timed_block(uint64_t bi) { return askHost<uint32_t>(&HostSender::send_get_timed_block, bi); }

int fdrv_block_erase_elapsed_s(uint64_t bi, int block) {
  return askHost<uint32_t>(&HostSender::send_block_erase_elapsed_s, bi, block);
}
