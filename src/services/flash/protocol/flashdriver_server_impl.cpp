#include "flash/protocol/flashdriver_server_impl.h"

#include "flash/protocol/flash_schema.h"
#include "stp_transport/endpoint/ascii_fields.h"
#include "stp_transport/endpoint/endpoint_retry.h"
#include "stp_transport/endpoint/field_calls.h"

namespace {

constexpr int32_t kHostCallLimitMs = 10000;
constexpr int32_t kHostCallStepMs = 500;

constexpr int32_t operationId(MessageOf<kFlashOperations> operation) { return operation.index; }

}  // namespace

FlashDriver_server_Impl::FlashDriver_server_Impl()
    : STPSpecClass({.groupName = "FlashDriver",
                    .side = "server",
                    .vstamp = "1",
                    .receiveTable = kFlashOperations,
                    .sendTable = kHostFunctions}) {}

void FlashDriver_server_Impl::attachToHost(STPTransport* transport, int32_t localRN, int32_t remoteRN) {
  setTransport(transport, localRN, remoteRN, /*traceId=*/0);
  setRetryHandler(new IdleConnRetryHandler(this, kHostCallLimitMs, kHostCallStepMs));
}

void FlashDriver_server_Impl::handleAsciiMessage(STPMessage& request, STPMessage* reply, int32_t id) {
  using Driver = FlashDriver_server_Impl;
  const std::string_view name = request.getWord();
  if (id == STP_NO_ID) id = receiveMessageId(name);
  const IncomingCall<AsciiEncoding> call(*this, id, request, reply);
  switch (id) {
    case operationId("asynchronous_erase"):
      return call.serve(&Driver::asynchronous_erase, "bi", "async");
    case operationId("blank_map"):
      return call.serve(&Driver::blank_map, "bi", "block", "page_bytes", "map", "map_bytes", "einfo_set",
                        "einfo");
    case operationId("block_crc"):
      return call.serve(&Driver::block_crc, "bi", "block", "einfo_set", "einfo", "crc");
    case operationId("block_erase_done"):
      return call.serve(&Driver::block_erase_done, "bi", "block", "einfo_set", "einfo", "done");
    case operationId("block_erased"):
      return call.serve(&Driver::block_erased, "bi", "block", "einfo_set", "einfo", "erased");
    case operationId("copy_to_flash"):
      return call.serve(&Driver::copy_to_flash, "bi", "block", "buf_start_addr", "buf_end_addr",
                        "flash_start_addr", "einfo_set", "einfo");
    case operationId("detect"):
      return call.serve(&Driver::detect, "base", "bi", "detected", "algorithms_selected", "geometry_selected",
                        "option");
    case operationId("driver_valid"):
      return call.serve(&Driver::driver_valid, "bi", "arch_info", "valid", "err_msg");
    case operationId("driver_version"):
      return call.serve(&Driver::driver_version, "bi", "str", "size", "einfo_set", "einfo");
    case operationId("find_chip_in_db"):
      return call.serve(&Driver::find_chip_in_db, "ti", "bank", "device_detected", "algorithms_in",
                        "geometry_in", "algorithms_selected", "geometry_selected", "userdir", "sitedir",
                        "sitedefaultdir");
    case operationId("get_agent_size"):
      return call.serve(&Driver::get_agent_size, "bi", "size");
    case operationId("get_detect_rank"):
      return call.serve(&Driver::get_detect_rank, "rank");
    case operationId("get_flash_type"):
      return call.serve(&Driver::get_flash_type, "bi", "ftype");
    case operationId("program_direct"):
      return call.serve(&Driver::program_direct, "bi", "block", "buffer", "start_addr", "einfo_set", "einfo");
    case operationId("read_array"):
      return call.serve(&Driver::read_array, "bi", "address", "size", "data", "einfo_set", "einfo");
    case operationId("reset"):
      return call.serve(&Driver::reset, "bi", "block", "einfo_set", "einfo");
    case operationId("start_block_erase"):
      return call.serve(&Driver::start_block_erase, "bi", "block", "einfo_set", "einfo");
    case operationId("verify"):
      return call.serve(&Driver::verify, "bi", "block", "buffer", "einfo_set", "einfo", "good");
  }
}
