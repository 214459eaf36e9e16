// How a block's CRC is obtained. Whether the agents compute it is the subject of crc_agents_test.cpp.
#include <gmock/gmock.h>

#include <array>
#include <sstream>

#include "services/flash/support/simulated_host.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const uint8_t* bytesOf(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

class BlockCrc : public testing::Test {
 protected:
  BlockCrc() {
    host.setBlock(0x400000, 4096);
    host.run = [this](uint64_t) {
      host.registers["pc"] = host.breakpoint();
      host.registers[resultRegister()] = 0x500000000 | ~referenceCrc(host.block.bytes);
    };
  }

  const char* resultRegister() const {
    if (host.cpuString == "coldfire") return "d0";
    if (host.cpuString == "blackfin") return "R3";
    return host.cpuString == "id3200" ? "r0" : "r3";
  }

  uint32_t compute() {
    host.calls.clear();
    host.requests.clear();
    einfo = {1, "left over"};
    uint32_t crc = 0;
    host.duringRequest([&] { crc = fdrv_block_crc(kBank, kBlock, &einfo); });
    return crc;
  }

  // Expects the right CRC. Returns the size of the agent that gave it, or 0 if the block was read.
  int agentBytesUsed() {
    EXPECT_EQ(compute(), referenceCrc(host.block.bytes));
    EXPECT_EQ(shown(einfo), "0 ");
    EXPECT_THAT(host.breakpoints, IsEmpty());
    const std::string run = requestOf("target_run");
    EXPECT_EQ(run.empty(), arraysWritten() < 2) << "the code follows the table";
    EXPECT_NE(run.empty(), host.countCalls("target_readarray8") == 0);
    return run.empty() ? 0 : std::stoi(run.substr(run.find("agent_size:") + 11), nullptr, 16);
  }

  int arraysWritten() const {
    return host.countCalls("target_writearray16") + host.countCalls("target_writearray32");
  }

  std::string requestOf(const std::string& call) const {
    const size_t index = std::ranges::find(host.calls, call) - host.calls.begin();
    return index < host.calls.size() ? host.requests[index] : "";
  }

  SimulatedHost host;
  fdrv_einfo einfo{};
};

}  // namespace

TEST(DriverCrc32, IsTheStandardOneWithoutAnyPreparation) {
  EXPECT_EQ(fdrv_crc32(bytesOf("123456789"), 9), 0xCBF43926u);
  EXPECT_EQ(fdrv_crc32_update(fdrv_crc32_update(0xFFFFFFFF, bytesOf("1234"), 4), bytesOf("56789"), 5),
            ~0xCBF43926u);
  EXPECT_EQ(fdrv_crc32_update(7, nullptr, -1), 7u);
  for (const auto& [count, value] :
       {std::pair{0, 0}, {100, 0xFF}, {100, 0xFF}, {100, 0}, {101, 0}, {-1, 0}}) {
    EXPECT_EQ(fdrv_crc32_fill(count, value), referenceCrc(std::vector<uint8_t>(std::max(count, 0), value)));
  }
  EXPECT_TRUE(fdrv_crc32_self_test());
}

TEST_F(BlockCrc, ReadsInChunks) {
  host.setBlock(0x100400001, 20000);
  EXPECT_EQ(fdrv_block_crc_by_reads(kBank, kBlock, nullptr), referenceCrc(host.block.bytes));
  EXPECT_THAT(host.requests,
              ElementsAre(HasSubstr("get_ti"), HasSubstr("f2_block_size"), HasSubstr("f2_block_address"),
                          HasSubstr("{ 0x100400001  } size:0x2000 "), HasSubstr("f2_block_address"),
                          HasSubstr("{ 0x100402001  } size:0x2000 "), HasSubstr("f2_block_address"),
                          HasSubstr("{ 0x100404001  } size:0xe20 ")));

  const std::string text = "test string\n";
  host.block.bytes.assign(text.begin(), text.end());
  EXPECT_EQ(compute(), 0x3472F499u);
  host.block.bytes.clear();
  EXPECT_EQ(compute(), 0u);
  EXPECT_EQ(shown(einfo), "0 ");
}

TEST_F(BlockCrc, ReadingEndsAtAnyFailure) {
  host.setBlock(0x400000, 20000);
  for (size_t index = 0; index < 8; ++index) {
    host.calls.clear();
    host.unansweredCall = index;
    fdrv_block_crc_by_reads(kBank, kBlock, &einfo);
    EXPECT_THAT(shown(einfo), HasSubstr("-1 [awaitResponse]")) << index;
    EXPECT_EQ(host.calls.size(), std::max<size_t>(index, 1) + 1);
  }
  host.unansweredCall.reset();

  const std::pair<const char*, const char*> replies[] = {
      {"einfo:{ id:3 str:\"bus error\" } ", "3 bus error"},
      {"data:{ count:8192 data:(8192 )[ 1 2 3 ] } ",
       "-1 The host read fewer bytes from the target than it was asked for"}};
  for (const auto& reply : replies) {
    host.intercept = [&](const std::string&) {
      return host.countCalls("target_readarray8") == 2 ? std::optional(reply.first) : std::nullopt;
    };
    compute();
    EXPECT_EQ(shown(einfo), reply.second);
    EXPECT_EQ(host.countCalls("target_readarray8"), 2);
  }
}

TEST_F(BlockCrc, AShortReadEndsItWithoutAnErrorRecordToo) {
  host.intercept = [](const std::string&) { return "size:0x100000 "; };
  EXPECT_EQ(fdrv_block_crc_by_reads(kBank, kBlock, nullptr), 0u);
  EXPECT_EQ(host.countCalls("target_readarray8"), 1);
}

TEST(BlockCrcWithoutAHost, IsAnErrorAndNotTheCrcOfNothing) {
  fdrv_einfo einfo{};
  fdrv_block_crc(kBank, kBlock, &einfo);
  EXPECT_EQ(einfo.id, -1);
}

TEST_F(BlockCrc, UsesAnAgentOnlyForBlocksThatItCanWalk) {
  struct Case {
    uint64_t address;
    size_t size;
    std::array<int, 7> agentBytes;
  };
  const std::array cpus = {"mips32", "ppc755", "coldfire", "thumb", "id1821", "blackfin", "id3200"};
  const Case cases[] = {
      {0x400000, 2048, {0, 0, 0, 0, 0, 0, 0}},
      {0x400000, 2049, {0, 0, 0, 0, 22, 0, 60}},
      {0x400000, 2050, {0, 0, 44, 38, 22, 52, 60}},
      {0x400000, 2052, {144, 120, 44, 38, 22, 52, 60}},
      {0x400001, 4096, {0, 0, 0, 0, 22, 0, 60}},
      {0x400002, 4096, {0, 0, 44, 38, 22, 52, 60}},
      {0x7FFFEFFC, 4096, {144, 120, 44, 38, 22, 52, 60}},
      {0x7FFFF000, 4096, {144, 120, 0, 0, 0, 52, 60}},
      {0x7FFFFFFC, 4096, {144, 120, 0, 0, 0, 52, 60}},
      {0x80000000, 4096, {144, 120, 44, 38, 22, 52, 60}},
      {0xFFFFF000, 4096, {144, 120, 44, 38, 22, 52, 60}},
      {0xFFFFFFFFBFC00000, 4096, {144, 120, 44, 38, 22, 52, 60}},
      {0xFFFFF004, 4096, {0, 0, 0, 0, 0, 0, 60}},
      {0x100400000, 4096, {0, 0, 0, 0, 0, 0, 60}},
  };
  host.deviceBits = 8;
  for (const Case& block : cases) {
    host.setBlock(block.address, block.size);
    for (size_t i = 0; i < cpus.size(); ++i) {
      SCOPED_TRACE(testing::Message()
                   << cpus[i] << ": " << block.size << " at " << std::hex << block.address);
      host.cpuString = cpus[i];
      EXPECT_EQ(agentBytesUsed(), block.agentBytes[i]);
      if (block.address == 0x400000) {
        EXPECT_EQ(arraysWritten(), block.agentBytes[i] ? 2 : 0);
      }
    }
  }

  // The A64 agent compares its offset with sign.
  host.intercept = [](const std::string& call) {
    return call == "f2_block_size" ? std::optional("size:0x80000000 ") : std::nullopt;
  };
  compute();
  EXPECT_EQ(shown(einfo), "77 target_readarray8");
}

TEST_F(BlockCrc, ChoosesTheAgentByProcessorAndDeviceWidth) {
  const std::pair<const char*, int> cases[] = {{"", 0},       {"Z80", 0},      {"id1080", 0},
                                               {"id1100", 0}, {"id0a26", 144}, {"id1821", 38}};
  for (const auto& [cpu, agentBytes] : cases) {
    host.cpuString = cpu;
    EXPECT_EQ(agentBytesUsed(), agentBytes) << cpu;
    EXPECT_EQ(arraysWritten(), agentBytes ? 2 : 0) << cpu;
  }
}

TEST_F(BlockCrc, NeedsRamForCodePaddingAndTable) {
  host.cpuString = "thumb";
  for (const auto& [start, needed] : {std::pair{0x20000000, 38 + 2 + 1024}, {0x20000002, 38 + 1024}}) {
    host.ram = {static_cast<uint64_t>(start), std::vector<uint8_t>(needed)};
    EXPECT_EQ(agentBytesUsed(), 38);
    host.ram.bytes.pop_back();
    EXPECT_EQ(agentBytesUsed(), 0);
    EXPECT_EQ(arraysWritten(), 0);
  }
}

TEST_F(BlockCrc, GivesTheBlackfinAgentItsCodeTableAndRegisters) {
  std::vector<uint16_t> code = {0x44c9, 0x6c65, 0x3c4d, 0x6d25, 0x3c55, 0x3c43, 0x9404, 0x300c, 0x4e41,
                                0x5859, 0x4349, 0x3211, 0x45ca, 0x9112, 0x4e43, 0x58d3, 0x300c, 0x0000,
                                0x5859, 0x4349, 0x3211, 0x45ca, 0x9112, 0x4e43, 0x58d3, 0x0000};
  host.cpuString = "blackfin";
  for (const bool bigEndian : {true, false}) {
    host.bigEndian = bigEndian;
    ASSERT_EQ(agentBytesUsed(), 52);
    const auto valueAt = [&](size_t offset, size_t width) {
      uint32_t value = 0;
      for (size_t i = 0; i < width; ++i)
        value = value << 8 | host.ram.bytes[offset + (bigEndian ? i : width - 1 - i)];
      return value;
    };
    for (size_t i = 0; i < code.size(); ++i) EXPECT_EQ(valueAt(2 * i, 2), code[i]) << i;
    EXPECT_EQ(valueAt(52 + 4 * 12, 4), 0x09B64C2Bu);
    EXPECT_EQ(valueAt(52 + 4 * 255, 4), 0x2D02EF8Du);
    std::swap(code[8], code[17]);
  }
  EXPECT_THAT(
      host.calls,
      ElementsAre("get_ti", "get_cpu_string", "is_big_endian", "f2_block_size", "get_target_ram_bytes",
                  "get_agent_start_addr", "target_set_bp", "target_clear_bp", "get_agent_start_addr",
                  "target_writearray32", "f2_block_address", "get_agent_start_addr", "get_cpu_string",
                  "target_writearray16", "target_set_bp", "target_regwrite P1", "target_regwrite P0",
                  "target_regwrite P3", "target_regwrite R3", "target_regwrite P5", "target_run",
                  "target_clear_bp", "target_regread pc", "target_regread R3"));
  EXPECT_THAT(requestOf("target_set_bp"), HasSubstr("{ 0x020000000  } bits:0x10 "));
  EXPECT_THAT(requestOf("target_writearray32"), HasSubstr("instructions:0x0 blockwrite:0x1 "));
  EXPECT_THAT(requestOf("target_regwrite P1"), HasSubstr("data:0x020000034 is_addr:0x1 "));
  EXPECT_THAT(requestOf("target_regwrite P0"), HasSubstr("data:0x000400000 is_addr:0x1 "));
  EXPECT_THAT(requestOf("target_regwrite P3"), HasSubstr("data:0x000000800 is_addr:0x0 "));
  EXPECT_THAT(requestOf("target_regwrite R3"), HasSubstr("data:0x0ffffffff is_addr:0x0 "));
  EXPECT_THAT(
      requestOf("target_run"),
      HasSubstr(
          "finish_addr:{ 0x020000032  } agent_size:0x34 safe_begin:{ 0x000000000  } safe_length:0x34 "));
}

TEST_F(BlockCrc, GivesEachAgentItsRegistersInOrder) {
  // "@" marks a value that is sent as an address.
  const std::pair<const char*, const char*> cases[] = {
      {"mips32", "r1=20000090@ r3=ffffffff r4=400000@ r5=400ffc@ "},
      {"ppc755", "r1=20000078@ r3=ffffffff r4=400000@ r5=400ffc@ "},
      {"coldfire", "d0=ffffffff d3=ff a0=2000002c@ a1=400000@ a2=401000@ "},
      {"id1831", "r0=20000028@ r1=400000@ r2=401000@ r3=ffffffff r6=ff "},
      {"id3200", "r0=400000@ r1=1000@ r2=2000003c@ "}};
  for (const auto& [cpu, expected] : cases) {
    host.cpuString = cpu;
    compute();
    std::ostringstream written;
    for (size_t i = 0; i < host.calls.size(); ++i) {
      if (!host.calls[i].starts_with("target_regwrite ")) continue;
      const std::string& request = host.requests[i];
      written << host.calls[i].substr(16) << "=" << std::hex
              << std::stoull(request.substr(request.find("data:") + 5), nullptr, 16)
              << (request.find("is_addr:0x1") == std::string::npos ? " " : "@ ");
    }
    EXPECT_EQ(written.str(), expected) << cpu;
  }
}

TEST_F(BlockCrc, FallsBackForAnUnansweredQuestionButNotForAFailedDownloadOrRun) {
  host.cpuString = "mips32";
  ASSERT_EQ(agentBytesUsed(), 144);
  const std::vector<std::string> calls = host.calls;
  const size_t tableWrite = std::ranges::find(calls, "target_writearray32") - calls.begin();

  host.failingCall = std::ranges::find(calls, "target_set_bp") - calls.begin();
  EXPECT_EQ(agentBytesUsed(), 0);
  EXPECT_EQ(arraysWritten(), 0);
  for (size_t index = tableWrite; index < calls.size(); ++index) {
    if (!calls[index].starts_with("target_") || calls[index] == "target_clear_bp") continue;
    host.failingCall = index;
    compute();
    EXPECT_EQ(shown(einfo), "77 " + calls[index]);
    EXPECT_EQ(host.countCalls("target_readarray8"), 0);
  }
  host.failingCall.reset();

  // An unanswered is_big_endian, for one, must not be taken for "no".
  for (size_t index = 0; index < tableWrite; ++index) {
    SCOPED_TRACE(calls[index]);
    host.unansweredCall = index;
    EXPECT_EQ(compute(), referenceCrc(host.block.bytes));
    EXPECT_EQ(shown(einfo), "0 ");
    EXPECT_EQ(host.countCalls("target_writearray32"), 0);
  }

  // Nor an unanswered f2_block_address for the last address there is, which the A64 agent would accept.
  host.cpuString = "id3200";
  host.breakpoints.clear();
  host.unansweredCall.reset();
  ASSERT_EQ(agentBytesUsed(), 60);
  host.unansweredCall = std::ranges::find(host.calls, "f2_block_address") - host.calls.begin();
  EXPECT_EQ(agentBytesUsed(), 0);
  host.unansweredCall.reset();

  host.run = [&](uint64_t start) { host.registers["pc"] = start; };
  EXPECT_EQ(compute(), 0u);
  EXPECT_EQ(shown(einfo), "-1 The target agent stalled");
}
