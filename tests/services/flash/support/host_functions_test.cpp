#include <gmock/gmock.h>

#include <array>

#include "services/flash/support/simulated_host.h"
#include "support/allocation_tracker.h"

extern "C" bool c_driver_erase(uint64_t bi, int block, fdrv_einfo* einfo);

namespace {

using testing::ElementsAre;

struct HostCall {
  uint64_t (*invoke)(fdrv_einfo* einfo);
  std::string request;  // without einfo_set
  std::string reply = "";
  uint64_t result = 0;
  uint64_t resultWithoutReply = 0;
};

uint64_t resultOf(auto call) {
  if constexpr (std::is_void_v<decltype(call())>) {
    return call(), 0;
  } else {
    return call();
  }
}

#define CALL(expression) \
  []([[maybe_unused]] fdrv_einfo* einfo) { return resultOf([&] { return expression; }); }

constexpr uint64_t kAddress = 0x100000020;
constexpr uint32_t kWords[] = {0x84030201, 5};
const char* const kOddBytes = reinterpret_cast<const char*>(kWords) + 1;
constexpr fdrv_agent kAgent{0x100000001, 0x200000002, 3, 0x400000004, 5, 6, 7, 8, 1};

const HostCall kPlainCalls[] = {
    {CALL(fdrv_get_ti(kBank)), "get_ti bi:0xb00000001 ", "ti:0x500000006", 0x500000006},
    {CALL(fdrv_get_bi(kTarget, 4)), "get_bi ti:0x700000002 bank:0x4 ", "bi:0x500000006", 0x500000006},
    {CALL(fdrv_get_base_address(kBank)), "get_base_address bi:0xb00000001 ", "base_address:{ 0x500000006 }",
     0x500000006, kNoAddress},
    {CALL(fdrv_get_device_bits(kBank)), "get_device_bits bi:0xb00000001 ", "device_bits:32", 32},
    {CALL(fdrv_get_chip_bits(kBank)), "get_chip_bits bi:0xb00000001 ", "chip_bits:16", 16},
    {CALL(fdrv_f2_device_size(kBank)), "f2_device_size bi:0xb00000001 ", "size:0x80000000", 0x80000000},
    {CALL(fdrv_f2_block_count(kBank)), "f2_block_count bi:0xb00000001 ", "count:0x12345", 0x2345},
    {CALL(fdrv_is_bank_setup(kBank)), "is_bank_setup bi:0xb00000001 ", "setup:1", 1},
    {CALL(fdrv_is_shadow_bank(kBank)), "is_shadow_bank bi:0xb00000001 ", "shadow:1", 1},
    {CALL(fdrv_unlock_blocks_enabled(kBank)), "unlock_blocks_enabled bi:0xb00000001 ", "unlock:1", 1},
    {CALL(fdrv_f2_block_offset(kBank, 3)), "f2_block_offset bi:0xb00000001 block:0x3 ", "offset:0x90000",
     0x90000},
    {CALL(fdrv_f2_block_address(kBank, 3)), "f2_block_address bi:0xb00000001 block:0x3 ",
     "address:{ 0x500000006 }", 0x500000006, kNoAddress},
    {CALL(fdrv_f2_block_size(kBank, 3)), "f2_block_size bi:0xb00000001 block:0x3 ", "size:0x20000", 0x20000},
    {CALL(fdrv_f2_block_valid(kBank, 3)), "f2_block_valid bi:0xb00000001 block:0x3 ", "valid:1", 1},
    {CALL(fdrv_block_touched(kBank, 3)), "block_touched bi:0xb00000001 block:0x3 ", "touched:1", 1},
    {CALL(fdrv_get_page_bytes(kBank, 3)), "get_page_bytes bi:0xb00000001 block:0x3 ", "page_bytes:0x10200",
     0x200},
    {CALL(fdrv_get_block_erase_timeout_s(kBank)), "get_block_erase_timeout_s bi:0xb00000001 ",
     "timeout_s:300", 300},
    {CALL(fdrv_get_timed_block(kBank)), "get_timed_block bi:0xb00000001 ", "block:0xffffffff", UINT64_MAX},
    {CALL(fdrv_block_erase_elapsed_s(kBank, 3)), "block_erase_elapsed_s bi:0xb00000001 block:0x3 ",
     "elapsed_s:9", 9},
    {CALL(fdrv_is_big_endian(kTarget)), "is_big_endian ti:0x700000002 ", "big_endian:1", 1},
    {CALL(fdrv_get_block_alignment(kTarget)), "get_block_alignment ti:0x700000002 ", "block_alignment:512",
     512},
    {CALL(fdrv_get_agent_start_addr(kTarget)), "get_agent_start_addr ti:0x700000002 ", "addr:{ 0x500000006 }",
     0x500000006, kNoAddress},
    {CALL(fdrv_get_target_ram_bytes(kTarget)), "get_target_ram_bytes ti:0x700000002 ", "bytes:0x18000",
     0x18000},
    {CALL(fdrv_svc_flash_version()), "svc_flash_version ", "version:3", 3},
    {CALL(fdrv_target_pad_addr32(kTarget, 0x80000000)), "target_pad_addr32 ti:0x700000002 addr32:0x80000000 ",
     "address:{ 0xffffffff80000000 }", 0xFFFFFFFF80000000, kNoAddress},
    {CALL(fdrv_target_pad_addr32(kTarget, 0x80000000)), "target_pad_addr32 ti:0x700000002 addr32:0x80000000 ",
     "address:{ 0x180000000 }", 0x80000000, kNoAddress},
    {CALL(fdrv_target_pad_addr32(kTarget, 0x180000000)),
     "target_pad_addr32 ti:0x700000002 addr32:0x80000000 ", "address:{ 0xffffffff80000000 }", 0x180000000,
     0x180000000},
    {CALL(fdrv_bank_clear(kBank)), "bank_clear bi:0xb00000001 "},
    {CALL(fdrv_set_device_ports(kBank, 32, 8)),
     "set_device_ports bi:0xb00000001 device_width:0x20 chip_width:0x8 "},
    {CALL(fdrv_set_erased_val(kBank, 0xFF)), "set_erased_val bi:0xb00000001 e_val:0xff "},
    {CALL(fdrv_mark_bank_setup(kBank)), "mark_bank_setup bi:0xb00000001 "},
    {CALL(fdrv_set_ebr(kBank, 2, 3, 4, 5, 6, 1, 7)),
     "set_ebr bi:0xb00000001 i:0x2 offset:0x3 first_block:0x4 block_count:0x5 block_size:0x6 valid:0x1 "
     "page_bytes:0x7 "},
    {CALL(fdrv_set_arch_info(kBank, kWords, 2)),
     "set_arch_info bi:0xb00000001 arch_info:{ count:0x2 data:(0x2 )[ 0x84030201 0x5  ]  } "},
    {CALL(fdrv_set_arch_info(kBank, nullptr, -1)),
     "set_arch_info bi:0xb00000001 arch_info:{ count:0x0 data:(0x0 )[  ]  } "},
    {CALL(fdrv_set_block_erase_timeout_s(kBank, 9)),
     "set_block_erase_timeout_s bi:0xb00000001 timeout_s:0x9 "},
    {CALL(fdrv_start_block_timer(kBank, 3)), "start_block_timer bi:0xb00000001 block:0x3 "},
    {CALL(fdrv_set_big_endian(kTarget, 1)), "set_big_endian ti:0x700000002 big_endian:0x1 "},
    {CALL(fdrv_target_clear_bp(kTarget, 6)), "target_clear_bp ti:0x700000002 bpid:0x6 "},
    {CALL(fdrv_set_status_message("busy")), "set_status_message status:\"busy\" "},
    {CALL(fdrv_log_message(kTarget, "%s")), "log_message ti:0x700000002 str:\"%s\" "},
    {CALL(fdrv_print_string(kTarget, 2, "a", 1, 0)),
     "print_string ti:0x700000002 bank:0x2 str:\"a\" error:0x1 verbose_only:0x0 "},
    {CALL(fdrv_print_flags(kTarget, 0, "a", 1)),
     "print_string ti:0x700000002 bank:0xffffffff str:\"a\" error:0x0 verbose_only:0x1 "},
    {CALL(fdrv_print("a")),
     "print_string ti:0x000000000 bank:0xffffffff str:\"a\" error:0x0 verbose_only:0x0 "},
};

const HostCall kFallibleCalls[] = {
    {CALL(fdrv_target_ptr_bits(kTarget, einfo)), "target_ptr_bits ti:0x700000002 ", "bits:64", 64},
    {CALL(fdrv_target_read(kTarget, kAddress, 64, einfo)),
     "target_read ti:0x700000002 address:{ 0x100000020  } bits:0x40 ", "val:0x500000006", 0x500000006},
    {CALL(fdrv_target_readarray8(kTarget, kAddress, std::array<char, 4>().data(), 4, einfo)),
     "target_readarray8 ti:0x700000002 address:{ 0x100000020  } size:0x4 ",
     "data:{ count:2 data:(2 )[ 1 2 ] }", 2},
    {CALL(fdrv_target_readarray8(kTarget, kAddress, nullptr, -4, einfo)),
     "target_readarray8 ti:0x700000002 address:{ 0x100000020  } size:0x0 ",
     "data:{ count:2 data:(2 )[ 1 2 ] }", 0},
    {CALL(fdrv_target_regread(kTarget, "pc", einfo)), "target_regread ti:0x700000002 regname:\"pc\" ",
     "val:0x500000006", 0x500000006},
    {CALL(fdrv_target_set_bp(kTarget, kAddress, 16, einfo)),
     "target_set_bp ti:0x700000002 address:{ 0x100000020  } bits:0x10 ", "id:8", 8},
    {CALL(fdrv_target_write(kTarget, kAddress, 64, 0x500000006, einfo)),
     "target_write ti:0x700000002 address:{ 0x100000020  } bits:0x40 data:0x500000006 "},
    {CALL(fdrv_target_regwrite(kTarget, "r1", 0x500000006, 1, einfo)),
     "target_regwrite ti:0x700000002 regname:\"r1\" data:0x500000006 is_addr:0x1 "},
    {CALL(fdrv_target_writearray8(kTarget, kAddress, kOddBytes, 2, 1, 0, einfo)),
     "target_writearray8 ti:0x700000002 address:{ 0x100000020  } data:{ count:0x2 data:(0x2 )[ 0x2 0x3  ]  } "
     "instructions:0x1 blockwrite:0x0 "},
    {CALL(fdrv_target_writearray16(kTarget, kAddress, kOddBytes, 2, 0, 1, einfo)),
     "target_writearray16 ti:0x700000002 address:{ 0x100000020  } data:{ count:0x2 data:(0x2 )[ 0x302 0x584  "
     "]  } instructions:0x0 blockwrite:0x1 "},
    {CALL(fdrv_target_writearray32(kTarget, kAddress, kOddBytes, 1, 1, 0, einfo)),
     "target_writearray32 ti:0x700000002 address:{ 0x100000020  } data:{ count:0x1 data:(0x1 )[ 0x5840302  ] "
     " } instructions:0x1 blockwrite:0x0 "},
    {CALL(fdrv_target_run(kTarget, &kAgent, einfo)),
     "target_run ti:0x700000002 agent:{ start_addr:{ 0x100000001  } finish_addr:{ 0x200000002  } "
     "agent_size:0x3 safe_begin:{ 0x400000004  } safe_length:0x5 wait_cycle_begin_off:0x6 "
     "wait_cycle_size:0x7 timeout_ms:0x8  } "},
};

void replyWith(SimulatedHost& host, const std::string& reply) {
  host.intercept = [reply](const std::string&) { return reply; };
}

void expectEveryCallToFail(const std::string& error) {
  for (const HostCall& call : kPlainCalls)
    EXPECT_EQ(call.invoke(nullptr), call.resultWithoutReply) << call.request;
  for (const HostCall& call : kFallibleCalls) {
    fdrv_einfo einfo{};
    EXPECT_EQ(call.invoke(&einfo), 0u) << call.request;
    EXPECT_EQ(shown(einfo), error) << call.request;
    EXPECT_EQ(call.invoke(nullptr), 0u) << call.request;
  }
}

}  // namespace

TEST(HostFunctions, SendTheirArgumentsAndReturnTheAnswer) {
  SimulatedHost host;
  for (const HostCall& call : kPlainCalls) {
    replyWith(host, call.reply);
    host.duringRequest([&] { EXPECT_EQ(call.invoke(nullptr), call.result) << call.request; });
    EXPECT_THAT(std::exchange(host.requests, {}), ElementsAre(call.request));
  }
}

TEST(HostFunctions, FillTheErrorRecordEveryTimeAndAskForNoErrorWithoutOne) {
  const AllocationTracker tracker;
  {
    SimulatedHost host;
    for (const HostCall& call : kFallibleCalls) {
      SCOPED_TRACE(call.request);
      fdrv_einfo einfo;
      replyWith(host, "einfo:{ id:9 str:\"%n" + std::string(298, 'x') + "\" } ");
      call.invoke(&einfo);
      EXPECT_EQ(shown(einfo), "9 %n" + std::string(253, 'x'));
      call.invoke(nullptr);

      replyWith(host, call.reply);
      EXPECT_EQ(call.invoke(&einfo), call.result);
      EXPECT_EQ(shown(einfo), "0 ");
      const std::string asking = call.request + "einfo_set:0x1 ";
      EXPECT_THAT(std::exchange(host.requests, {}),
                  ElementsAre(asking, call.request + "einfo_set:0x0 ", asking));
    }
  }
  EXPECT_EQ(tracker.liveBlocks(), 0u);
}

TEST(HostFunctions, FailWithoutALiveServer) {
  expectEveryCallToFail("-1 there is no connection to a host");
  { const SimulatedHost host; }
  expectEveryCallToFail("-1 there is no connection to a host");
}

TEST(HostFunctions, FailWhenNoReplyComes) {
  SimulatedHost host;
  host.intercept = [&](const std::string&) {
    host.unansweredCall = host.calls.size() - 1;
    return "";
  };
  expectEveryCallToFail("-1 [awaitResponse]: reached timeout while waiting to receive response");
}

TEST(HostFunctions, FailWhenTheHostDoesNotHaveThem) {
  const SimulatedHost host("target_write");
  fdrv_einfo einfo{};
  fdrv_target_write(kTarget, kAddress, 8, 0, &einfo);
  EXPECT_EQ(shown(einfo), "-1 [send]: sending a message the other side does not support");

  const SimulatedHost oldHost("svc_flash_version");
  EXPECT_EQ(fdrv_svc_flash_version(), 1);
}

TEST(HostFunctions, CopyNoMoreThanFitsOrArrived) {
  SimulatedHost host;
  replyWith(host,
            "buffer:{ count:3 data:(3 )[ 97 98 99 ] } data:{ count:3 data:(3 )[ 97 98 99 ] } bytes_copied:7 "
            "arch_info:{ count:3 data:(3 )[ 1 2 3 ] } cpu_string:\"abc\" ");
  for (const int length : {-1, 0, 2, 3, 4}) {
    SCOPED_TRACE(length);
    const size_t stored = std::clamp(length, 0, 3);
    const std::string expected = std::string("abc", stored).append(5 - stored, '.');
    std::string buffer = ".....", map = buffer, memory = buffer;
    int bufferBytes = 0, mapBytes = 0;
    fdrv_get_block_buffer(kBank, 3, buffer.data(), length, &bufferBytes);
    fdrv_get_blank_map(kBank, 3, map.data(), length, &mapBytes);
    fdrv_target_readarray8(kTarget, kAddress, memory.data(), length, nullptr);
    EXPECT_THAT((std::array{buffer, map, memory}), testing::Each(expected));
    EXPECT_THAT((std::array{bufferBytes, mapBytes}), testing::Each(7));

    std::vector<uint32_t> words(5), expectedWords{1, 2, 3};
    expectedWords.resize(stored);
    expectedWords.resize(5);
    fdrv_get_arch_info(kBank, words.data(), length);
    EXPECT_EQ(words, expectedWords);

    char text[] = ".....";
    fdrv_get_cpu_string(kTarget, text, length);
    EXPECT_EQ(text, length > 0 ? std::string("abc", length - 1) : ".....");
    EXPECT_EQ(text[4], '.');
  }
  host.calls.resize(5);
  EXPECT_THAT(host.calls, ElementsAre("get_block_buffer", "get_blank_map", "target_readarray8",
                                      "get_arch_info", "get_cpu_string"));

  int copied = 0;
  fdrv_set_block_buffer(kBank, 3, "ab", 2, &copied);
  EXPECT_EQ(host.requests.back(),
            "set_block_buffer bi:0xb00000001 block:0x3 buffer:{ count:0x2 data:(0x2 )[ 0x61 0x62  ]  } ");
  EXPECT_EQ(copied, 7);

  replyWith(host, "cpu_string:null ");
  char text[] = "old";
  fdrv_get_cpu_string(kTarget, text, sizeof text);
  EXPECT_STREQ(text, "");
}

TEST(HostFunctions, ServeADriverWrittenInC) {
  SimulatedHost host;
  host.cpuString = "thumb";
  host.setBlock(0x80000, 1024);
  fdrv_einfo einfo{};
  host.duringRequest([&] { EXPECT_FALSE(c_driver_erase(kBank, kBlock, &einfo)); });
  EXPECT_EQ(host.registers["r0"], 0x80000u);
  host.block.bytes.assign(1024, 0xFF);
  host.duringRequest([&] { EXPECT_TRUE(c_driver_erase(kBank, kBlock, &einfo)); });
  EXPECT_EQ(shown(einfo), "0 ");
}
