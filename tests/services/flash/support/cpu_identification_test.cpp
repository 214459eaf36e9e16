#include <gmock/gmock.h>

#include "services/flash/support/simulated_host.h"

namespace {

constexpr int kUntouched = 99;

struct Case {
  std::vector<std::string> strings;
  int arch;
  int variant = 13;
  std::string registerRead = "";
  uint64_t registerValue = 0;
};

const Case kCases[] = {
    {{""}, 9, kUntouched},
    {{"id0300", "id0307", "id1800", "id1801", "id1803", "id1804", "id1805", "id0", "id9900"}, 9},
    {{"id0308", "id03FF", "MCF5", "mcf52259", "ColdFire"}, 3},
    {{"id0a02", "id0a26", "id0a29", "id0a2a", "id0a35", "id0a38", "id0a42", "id0a43", "idA44"}, 7},
    {{"id0a00", "id0a27", "Mips32r2", "MIPS32", "BCM7115"}, 0},
    {{"id1080", "id1081", "id1082", "id1083", "id10cc", "id10e3", "id10e4", "id10e6", "id10e7", "id10e9",
      "id10ea"},
     2},
    {{"id100d", "id100e", "id101d", "id1023", "id1024", "id1025", "id1026", "id1034", "id1035", "id103d",
      "id103e", "id103f", "id104f", "id1050", "id1051", "id1052"},
     1,
     8,
     "RAM_VLE"},
    {{"id1048"}, 1, 2, "RAM_VLE"},
    {{"id1048"}, 2, 2, "RAM_VLE", 0x100000000},
    {{"id1000", "id1084", "id10e5", "PPC755", "powerpc", "PowerPC32"}, 1, 13, "RAM_VLE"},
    {{"PowerPC"}, 2, 13, "RAM_VLE", 1},
    {{"id1100"}, 6},
    {{"id1819", "id181a", "id181b", "id181c", "id181d", "id182a", "arm7tdmi-s"}, 4, 0},
    {{"id1802"}, 4, 1},
    {{"id180f"}, 4, 4},
    {{"id1812"}, 4, 5, "ID", 0x5D5555},
    {{"id1812"}, 4, 6, "ID", 0xFFF5FFFF},
    {{"id1825", "id0x1825", "id71825", "id1825 rev 2", "id1800,min25", "id1,min25,maj18", "id1825,majx,min"},
     4,
     7},
    {{"id1821"}, 4, 9},
    {{"id1836", "id1844"}, 4, 10},
    {{"id182d", "id1845"}, 4, 11},
    {{"id1831", "id1843"}, 4, 12},
    {{"id1846", "id1825,min125", "ARM7TDMI", "ARM7TDMI-S2", "arm920t-x", "ARM1136JF-S", "Thumb"}, 4},
    {{"id2400", "id0000,maj24", "Blackfin533"}, 5},
    {{"id3200"}, 8},
    {{"id12345", "id100001825", "id1825,maj118", "ID1812", "id", "id\xE9", "xid1825"}, 9},
    {{"mips3", "bcm71150", "PowerPC750", "ppc7550", "coldfire2", "thumb2", "ARM926", "Cortex-M3"}, 9},

    // Only 63 characters count.
    {{"id1800" + std::string(51, ' ') + ",min250"}, 4, 7},
};

}  // namespace

TEST(CpuIdentification, KnowsNamesAndIdentifiersAndReadsARegisterOnlyWhereItMust) {
  SimulatedHost host;
  for (const Case& expected : kCases) {
    for (const std::string& text : expected.strings) {
      SCOPED_TRACE(text);
      host.cpuString = text;
      host.registers = {{expected.registerRead, expected.registerValue}};
      int arch = kUntouched, variant = kUntouched;
      fdrv_identify_cpu(kTarget, &arch, &variant);
      EXPECT_EQ(arch, expected.arch);
      EXPECT_EQ(variant, expected.variant);

      std::vector<std::string> calls{"get_cpu_string"};
      if (!expected.registerRead.empty()) calls.push_back("target_regread " + expected.registerRead);
      EXPECT_EQ(std::exchange(host.calls, {}), calls);
    }
  }
}
