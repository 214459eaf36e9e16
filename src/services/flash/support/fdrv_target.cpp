#include "flash/support/fdrv_target.h"

#include <algorithm>

#include "flash/support/host_call.h"
#include "text/inspect.h"

namespace {

gadr toGadr(uint64_t address) {
  gadr result;
  gadr_from_u64(&result, address);
  return result;
}

// One call of a host function that has the fields "einfo_set" and "einfo".
class FallibleCall : Pinned {
 public:
  explicit FallibleCall(fdrv_einfo* einfo) : _einfo(einfo) {}
  ~FallibleCall() { _error.free(); }

  uint8_t einfoSet() const { return _einfo != nullptr; }
  EInfoRecord* error() { return &_error; }

  void make(auto send, auto... fields) {
    const STPStatus status = tellHost(send, fields...);
    if (status.ok()) {
      setError(_einfo, _error.id, _error.str);
    } else {
      setError(_einfo, kSupportFailed, status.message);
    }
  }

 private:
  fdrv_einfo* const _einfo;
  EInfoRecord _error;
};

// For the functions whose error follows the inputs directly.
void tellTarget(fdrv_einfo* einfo, auto send, auto... inputs) {
  FallibleCall call(einfo);
  call.make(send, inputs..., call.einfoSet(), call.error());
}

template <typename Answer>
Answer askTarget(fdrv_einfo* einfo, auto send, auto... inputs) {
  Answer answer = 0;
  FallibleCall call(einfo);
  call.make(send, inputs..., call.einfoSet(), call.error(), &answer);
  return answer;
}

}  // namespace

void fdrv_get_cpu_string(uint64_t ti, char* buffer, int length) {
  const GenPtr<char> text(askHost<char*>(&HostSender::send_get_cpu_string, ti));
  if (length <= 0) return;
  std::fill_n(buffer, length, '\0');
  viewOf(text.get()).copy(buffer, length - 1);
}

uint8_t fdrv_is_big_endian(uint64_t ti) { return askHost<uint8_t>(&HostSender::send_is_big_endian, ti); }

void fdrv_set_big_endian(uint64_t ti, int big_endian) {
  tellHost(&HostSender::send_set_big_endian, ti, static_cast<uint8_t>(big_endian));
}

int fdrv_get_block_alignment(uint64_t ti) {
  return askHost<uint32_t>(&HostSender::send_get_block_alignment, ti);
}

int fdrv_target_ptr_bits(uint64_t ti, fdrv_einfo* einfo) {
  return askTarget<uint32_t>(einfo, &HostSender::send_target_ptr_bits, ti);
}

uint64_t fdrv_get_agent_start_addr(uint64_t ti) {
  return askHostForAddress(&HostSender::send_get_agent_start_addr, ti);
}

int fdrv_get_target_ram_bytes(uint64_t ti) {
  return askHost<uint32_t>(&HostSender::send_get_target_ram_bytes, ti);
}

uint64_t fdrv_target_pad_addr32(uint64_t ti, uint64_t address) {
  const gadr given = toGadr(address);
  const uint64_t answer = askHostForAddress(&HostSender::send_target_pad_addr32, ti, given.low);
  return given.high == 0 && toGadr(answer).high == UINT32_MAX ? answer : address;
}

uint64_t fdrv_target_read(uint64_t ti, uint64_t address, uint8_t bits, fdrv_einfo* einfo) {
  return askTarget<uint64_t>(einfo, &HostSender::send_target_read, ti, toGadr(address), bits);
}

void fdrv_target_write(uint64_t ti, uint64_t address, uint8_t bits, uint64_t data, fdrv_einfo* einfo) {
  tellTarget(einfo, &HostSender::send_target_write, ti, toGadr(address), bits, data);
}

int fdrv_target_readarray8(uint64_t ti, uint64_t address, void* buffer, int size, fdrv_einfo* einfo) {
  HostArray<uint8_t> bytes;
  tellTarget(einfo, &HostSender::send_target_readarray8, ti, toGadr(address), std::max(size, 0),
             bytes.record());
  return bytes.copyTo(buffer, size);
}

void fdrv_target_writearray8(uint64_t ti, uint64_t address, const void* data, int count, uint8_t instructions,
                             uint8_t blockwrite, fdrv_einfo* einfo) {
  tellTarget(einfo, &HostSender::send_target_writearray8, ti, toGadr(address),
             HostArray<uint8_t>(data, count).record(), instructions, blockwrite);
}

void fdrv_target_writearray16(uint64_t ti, uint64_t address, const void* data, int count,
                              uint8_t instructions, uint8_t blockwrite, fdrv_einfo* einfo) {
  tellTarget(einfo, &HostSender::send_target_writearray16, ti, toGadr(address),
             HostArray<uint16_t>(data, count).record(), instructions, blockwrite);
}

void fdrv_target_writearray32(uint64_t ti, uint64_t address, const void* data, int count,
                              uint8_t instructions, uint8_t blockwrite, fdrv_einfo* einfo) {
  tellTarget(einfo, &HostSender::send_target_writearray32, ti, toGadr(address),
             HostArray<uint32_t>(data, count).record(), instructions, blockwrite);
}

uint64_t fdrv_target_regread(uint64_t ti, const char* regname, fdrv_einfo* einfo) {
  return askTarget<uint64_t>(einfo, &HostSender::send_target_regread, ti, regname);
}

void fdrv_target_regwrite(uint64_t ti, const char* regname, uint64_t data, uint8_t is_addr,
                          fdrv_einfo* einfo) {
  tellTarget(einfo, &HostSender::send_target_regwrite, ti, regname, data, is_addr);
}

int fdrv_target_set_bp(uint64_t ti, uint64_t address, uint8_t bits, fdrv_einfo* einfo) {
  return askTarget<uint32_t>(einfo, &HostSender::send_target_set_bp, ti, toGadr(address), bits);
}

void fdrv_target_clear_bp(uint64_t ti, int bpid) { tellHost(&HostSender::send_target_clear_bp, ti, bpid); }

void fdrv_target_run(uint64_t ti, const fdrv_agent* agent, fdrv_einfo* einfo) {
  const AgentRunRecord record{.start_addr = toGadr(agent->start_addr),
                              .finish_addr = toGadr(agent->finish_addr),
                              .agent_size = agent->agent_size,
                              .safe_begin = toGadr(agent->safe_begin),
                              .safe_length = agent->safe_length,
                              .wait_cycle_begin_off = agent->wait_cycle_begin_off,
                              .wait_cycle_size = agent->wait_cycle_size,
                              .timeout_ms = agent->timeout_ms};
  tellTarget(einfo, &HostSender::send_target_run, ti, &record);
}
