// The CRC agents, really executed. The emulator has no Blackfin.
#include <gmock/gmock.h>

#include "services/flash/support/emulated_cpu.h"

namespace {

struct Target {
  const char* name;
  const char* cpuString;
  InstructionSet instructionSet;
  bool bigEndian;
  size_t bytesPerLoad;
};

constexpr Target kTargets[] = {
    {"MipsBigEndian", "mips32", InstructionSet::Mips32, true, 4},
    {"MipsLittleEndian", "mips32", InstructionSet::Mips32, false, 4},
    {"PowerPc", "ppc755", InstructionSet::PowerPc, true, 4},
    {"ColdFire", "MCF5282", InstructionSet::ColdFire, true, 2},
    {"ThumbBigEndian", "ARM920T", InstructionSet::Arm, true, 2},
    {"ThumbLittleEndian", "ARM7TDMI", InstructionSet::Arm, false, 2},
    {"ThumbWithEpsr", "id1825", InstructionSet::Arm, false, 2},
    {"ThumbByBytes", "id1821", InstructionSet::Arm, false, 1},
    {"A64", "id3200", InstructionSet::A64, false, 1},
};

class CrcAgents : public testing::TestWithParam<Target> {
 protected:
  CrcAgents() {
    host.cpuString = GetParam().cpuString;
    host.bigEndian = GetParam().bigEndian;
    host.deviceBits = 8;
    host.run = [this](uint64_t start) { emulate(GetParam().instructionSet, host, start); };
  }

  uint32_t compute() {
    host.calls.clear();
    host.registers.clear();
    uint32_t crc = 0;
    host.duringRequest([&] { crc = fdrv_block_crc(kBank, kBlock, &einfo); });
    return crc;
  }

  // Returns whether an agent ran.
  bool expectRightCrc(uint64_t address, size_t size) {
    SCOPED_TRACE(testing::Message() << size << " bytes at " << std::hex << address);
    host.setBlock(address, size);
    EXPECT_EQ(compute(), referenceCrc(host.block.bytes));
    EXPECT_EQ(shown(einfo), "0 ");
    return host.countCalls("target_readarray8") == 0;
  }

  SimulatedHost host;
  fdrv_einfo einfo{};
};

}  // namespace

TEST_P(CrcAgents, GiveTheCrcOfTheBlock) {
  const size_t unit = GetParam().bytesPerLoad;
  EXPECT_TRUE(expectRightCrc(0x400000, 4096));
  EXPECT_TRUE(expectRightCrc(0x400000, 0x10000 + unit));
  EXPECT_TRUE(expectRightCrc(0x400000 + unit, 2048 + unit));
  EXPECT_TRUE(expectRightCrc(0x7FFFF000 - unit, 4096));
}

TEST_P(CrcAgents, NeverGiveAWrongCrcForAnAwkwardBlock) {
  for (const size_t odd : {1, 2, 3}) {
    EXPECT_EQ(expectRightCrc(0x400000, 4096 + odd), odd % GetParam().bytesPerLoad == 0);
    EXPECT_EQ(expectRightCrc(0x400000 + odd, 4096), odd % GetParam().bytesPerLoad == 0);
  }
  expectRightCrc(0x7FFFF000, 4096);

  // In the upper half a MIPS processor translates its addresses.
  if (GetParam().instructionSet == InstructionSet::Mips32) return;
  expectRightCrc(0x7FFFF800, 4096);
  EXPECT_TRUE(expectRightCrc(0x80000000, 4096));
  EXPECT_TRUE(expectRightCrc(0xFFFFF000, 4096));
  expectRightCrc(0x100400000, 4096);
}

TEST_P(CrcAgents, GiveTheRightCrcOrAnErrorWhicheverReplyIsLost) {
  expectRightCrc(0x400000, 2052);
  const std::vector<std::string> calls = host.calls;
  for (size_t index = 0; index < calls.size(); ++index) {
    host.breakpoints.clear();
    host.unansweredCall = index;
    const uint32_t crc = compute();
    EXPECT_TRUE(einfo.id == -1 || crc == referenceCrc(host.block.bytes)) << calls[index];
  }
}

TEST_P(CrcAgents, ReportAFaultAndARunThatDoesNotEnd) {
  host.setBlock(0x400000, 4096);
  host.intercept = [](const std::string& call) {
    return call == "f2_block_size" ? std::optional("size:0x2000 ") : std::nullopt;
  };
  compute();
  EXPECT_EQ(shown(einfo), "-1 The target agent encountered a hardware exception");

  host.intercept = nullptr;
  host.setBlock(0x400000, 0x40000);
  compute();
  EXPECT_EQ(shown(einfo), "-1 The target agent stalled");
}

INSTANTIATE_TEST_SUITE_P(, CrcAgents, testing::ValuesIn(kTargets),
                         [](const auto& info) { return info.param.name; });
