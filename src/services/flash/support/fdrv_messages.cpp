#include "flash/support/fdrv_messages.h"

#include "flash/support/host_call.h"

namespace {

constexpr uint64_t kNoTarget = 0;
constexpr int kNoBank = -1;
constexpr int kFirstHostVersion = 1;

}  // namespace

void fdrv_set_status_message(const char* status) { tellHost(&HostSender::send_set_status_message, status); }

void fdrv_log_message(uint64_t ti, const char* str) { tellHost(&HostSender::send_log_message, ti, str); }

void fdrv_print_string(uint64_t ti, int bank, const char* str, uint8_t error, uint8_t verbose_only) {
  tellHost(&HostSender::send_print_string, ti, bank, str, error, verbose_only);
}

void fdrv_print_flags(uint64_t ti, uint8_t error, const char* str, uint8_t verbose_only) {
  fdrv_print_string(ti, kNoBank, str, error, verbose_only);
}

void fdrv_print(const char* str) { fdrv_print_flags(kNoTarget, /*error=*/0, str, /*verbose_only=*/0); }

int fdrv_svc_flash_version() {
  uint32_t version = 0;
  const STPStatus status = tellHost(&HostSender::send_svc_flash_version, &version);
  return status.code == STPCode::Unsupported ? kFirstHostVersion : static_cast<int>(version);
}
