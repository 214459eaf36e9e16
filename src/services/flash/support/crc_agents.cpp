#include "flash/support/crc_agents.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "flash/support/fdrv_bank.h"
#include "text/crc.h"

namespace {

using enum CrcAgent::Operand;
using enum CrcAgent::LoopTest;

// The replacements for a big-endian target make the agent take the high byte of each load first.

constexpr uint32_t kMipsCode[] = {0x8c870000, 0x00071002, 0x00621026, 0x304200ff, 0x00021080, 0x00221021,
                                  0x8c460000, 0x00031202, 0x00c21826, 0x00071202, 0x00621026, 0x304200ff,
                                  0x00021080, 0x00221021, 0x8c460000, 0x00031202, 0x00c21826, 0x00071402,
                                  0x00621026, 0x304200ff, 0x00021080, 0x00221021, 0x8c460000, 0x00031202,
                                  0x00c21826, 0x00071602, 0x00621026, 0x304200ff, 0x00021080, 0x00221021,
                                  0x8c460000, 0x00031202, 0x00c21826, 0x1485ffde, 0x24840004, 0x00000000};
constexpr CrcAgent::Replacement kMipsBigEndian[] = {
    {1, 0x00071602}, {9, 0x00071402}, {17, 0x00071202}, {25, 0x00071002}};
constexpr CrcAgent::Input kWordInputs[] = {
    {"r1", Table}, {"r3", InitialCrc}, {"r4", Start}, {"r5", LastWord}};
constexpr CrcAgent kMips{.instructions = kMipsCode,
                         .instructionBits = 32,
                         .forBigEndian = kMipsBigEndian,
                         .bytesPerLoad = 4,
                         .loopTest = Equality,
                         .inputs = kWordInputs,
                         .resultRegister = "r3"};

constexpr uint32_t kPowerPcCode[] = {0x7ce0202e, 0x54e2003e, 0x7c621278, 0x544215ba, 0x7cc2082e, 0x5462c23e,
                                     0x7cc31278, 0x54e2c23e, 0x7c621278, 0x544215ba, 0x7cc2082e, 0x5462c23e,
                                     0x7cc31278, 0x54e2843e, 0x7c621278, 0x544215ba, 0x7cc2082e, 0x5462c23e,
                                     0x7cc31278, 0x54e2463e, 0x7c621278, 0x544215ba, 0x7cc2082e, 0x5462c23e,
                                     0x7cc31278, 0x7c042840, 0x38840004, 0x41820008, 0x4082ff90, 0x60000000};
constexpr CrcAgent::Replacement kPowerPcBigEndian[] = {
    {1, 0x54e2463e}, {7, 0x54e2843e}, {13, 0x54e2c23e}, {19, 0x54e2003e}};
constexpr CrcAgent kPowerPc{.instructions = kPowerPcCode,
                            .instructionBits = 32,
                            .forBigEndian = kPowerPcBigEndian,
                            .bytesPerLoad = 4,
                            .loopTest = Equality,
                            .inputs = kWordInputs,
                            .resultRegister = "r3"};

constexpr uint32_t kColdFireCode[] = {0x3219, 0x2401, 0xe08a, 0xb182, 0xc483, 0xe58a, 0x2648, 0xd7c2,
                                      0x2813, 0xe088, 0xb980, 0xb181, 0xc283, 0xe589, 0x2648, 0xd7c1,
                                      0x2813, 0xe088, 0xb980, 0xb5c9, 0x6ed6, 0x4e71};
constexpr CrcAgent::Input kColdFireInputs[] = {
    {"d0", InitialCrc}, {"d3", ByteMask}, {"a0", Table}, {"a1", Start}, {"a2", End}};
constexpr CrcAgent kColdFire{.instructions = kColdFireCode,
                             .instructionBits = 16,
                             .bytesPerLoad = 2,
                             .loopTest = SignedAddress,
                             .inputs = kColdFireInputs,
                             .resultRegister = "d0"};

constexpr uint32_t kThumbCode[] = {0x880c, 0x1c89, 0x1c25, 0x405d, 0x4035, 0x00ad, 0x5947,
                                   0x0a1b, 0x407b, 0x0a25, 0x405d, 0x4035, 0x00ad, 0x5947,
                                   0x0a1b, 0x407b, 0x4291, 0xdbed, 0xe7fe};
constexpr CrcAgent::Replacement kThumbBigEndian[] = {{2, 0x0a25}, {9, 0x1c25}};
constexpr CrcAgent::Input kThumbInputs[] = {
    {"r0", Table}, {"r1", Start}, {"r2", End}, {"r3", InitialCrc}, {"r6", ByteMask}};
constexpr CrcAgent kThumb{.instructions = kThumbCode,
                          .instructionBits = 16,
                          .forBigEndian = kThumbBigEndian,
                          .bytesPerLoad = 2,
                          .loopTest = SignedAddress,
                          .inputs = kThumbInputs,
                          .resultRegister = "r3"};

constexpr uint32_t kThumbByteCode[] = {0x780d, 0x1c49, 0x405d, 0x4035, 0x00ad, 0x5947,
                                       0x0a1b, 0x407b, 0x4291, 0xdbf5, 0x0000};
constexpr CrcAgent kThumbByBytes{.instructions = kThumbByteCode,
                                 .instructionBits = 16,
                                 .bytesPerLoad = 1,
                                 .loopTest = SignedAddress,
                                 .inputs = kThumbInputs,
                                 .resultRegister = "r3"};

constexpr uint32_t kBlackfinCode[] = {0x44c9, 0x6c65, 0x3c4d, 0x6d25, 0x3c55, 0x3c43, 0x9404, 0x300c, 0x0000,
                                      0x5859, 0x4349, 0x3211, 0x45ca, 0x9112, 0x4e43, 0x58d3, 0x300c, 0x4e41,
                                      0x5859, 0x4349, 0x3211, 0x45ca, 0x9112, 0x4e43, 0x58d3, 0x0000};
constexpr CrcAgent::Replacement kBlackfinBigEndian[] = {{8, 0x4e41}, {17, 0x0000}};
constexpr CrcAgent::Input kBlackfinInputs[] = {
    {"P1", Table}, {"P0", Start}, {"P3", Halfwords}, {"R3", InitialCrc}};
constexpr CrcAgent kBlackfin{.instructions = kBlackfinCode,
                             .instructionBits = 16,
                             .forBigEndian = kBlackfinBigEndian,
                             .bytesPerLoad = 2,
                             .loopTest = Equality,
                             .inputs = kBlackfinInputs,
                             .resultRegister = "R3"};

constexpr uint32_t kA64Code[] = {0x2a0103e1, 0x12800008, 0x2a1f03e9, 0x14000008, 0x3869c80a,
                                 0x4a0a010a, 0x12001d4a, 0xb86a584a, 0x4a482148, 0x2a0803e8,
                                 0x11000529, 0x6b01013f, 0x54ffff0b, 0x2a0803e0, 0x14000000};
constexpr CrcAgent::Input kA64Inputs[] = {{"r0", Start}, {"r1", Bytes}, {"r2", Table}};
constexpr CrcAgent kA64{.instructions = kA64Code,
                        .instructionBits = 32,
                        .bytesPerLoad = 1,
                        .loopTest = SignedOffset,
                        .has64BitAddresses = true,
                        .inputs = kA64Inputs,
                        .resultRegister = "r0"};

constexpr uint64_t kSignBit = uint64_t{1} << 31;
constexpr uint64_t kAddressSpace32 = uint64_t{1} << 32;

// A host may write an address in the upper half with its sign extended.
bool isWithin32Bits(FlashBlock block) {
  const bool isAddress32 = block.address < kAddressSpace32 || block.address >= 0 - kSignBit;
  return isAddress32 && block.address % kAddressSpace32 + block.size <= kAddressSpace32;
}

fdrv_agent_reg rowFor(CrcAgent::Operand operand, FlashBlock block, uint64_t tableAddress) {
  const auto address = [](uint64_t value) { return fdrv_agent_reg{"", value, /*is_addr=*/1}; };
  const auto number = [](uint64_t value) { return fdrv_agent_reg{"", value, /*is_addr=*/0}; };
  switch (operand) {
    case Table:
      return address(tableAddress);
    case Start:
      return address(block.address);
    case End:
      return address(block.address + block.size);
    case LastWord:
      return address(block.address + block.size - sizeof(uint32_t));
    case Bytes:
      return address(block.size);
    case Halfwords:
      return number(block.size / 2);
    case InitialCrc:
      return number(kCrc32Start);
    case ByteMask:
      return number(0xFF);
  }
  return {};
}

}  // namespace

bool CrcAgent::suitsSize(uint32_t size) const {
  return size % bytesPerLoad == 0 && (loopTest != SignedOffset || size < kSignBit);
}

bool CrcAgent::suitsPlace(FlashBlock block) const {
  if (block.address % bytesPerLoad != 0) return false;
  if (!has64BitAddresses && !isWithin32Bits(block)) return false;
  if (loopTest != SignedAddress) return true;

  // A signed comparison goes wrong when the counter begins below the sign bit and its limit does not.
  const uint64_t first = block.address % kAddressSpace32;
  return first >= kSignBit || first + block.size < kSignBit;
}

std::vector<uint8_t> CrcAgent::code(bool bigEndian) const {
  static_assert(std::endian::native == std::endian::little, "a halfword is the first two bytes of its value");
  const size_t width = instructionBits / 8;
  std::vector<uint8_t> bytes(sizeInBytes());
  const auto put = [&](size_t index, uint32_t value) { std::memcpy(&bytes[index * width], &value, width); };
  for (size_t i = 0; i < instructions.size(); ++i) put(i, instructions[i]);
  if (bigEndian) {
    for (const auto [index, instruction] : forBigEndian) put(index, instruction);
  }
  return bytes;
}

std::array<fdrv_agent_reg, FDRV_MAX_AGENT_REGS> CrcAgent::registerRows(FlashBlock block,
                                                                       uint64_t tableAddress) const {
  std::array<fdrv_agent_reg, FDRV_MAX_AGENT_REGS> rows{};
  for (size_t i = 0; i < inputs.size(); ++i) {
    rows[i] = rowFor(inputs[i].operand, block, tableAddress);
    std::string_view(inputs[i].registerName).copy(rows[i].name, sizeof rows[i].name - 1);
  }
  return rows;
}

const CrcAgent* findCrcAgent(TargetCpu cpu, uint64_t bi) {
  switch (cpu.arch) {
    case FDRV_ARCH_MIPS32:
    case FDRV_ARCH_MIPS_OTHER:
      return &kMips;
    case FDRV_ARCH_POWERPC:
      return &kPowerPc;
    case FDRV_ARCH_COLDFIRE:
      return &kColdFire;
    case FDRV_ARCH_ARM:
      return cpu.variant == FDRV_VARIANT_BYTE_LOADS && fdrv_get_device_bits(bi) == 8 ? &kThumbByBytes
                                                                                     : &kThumb;
    case FDRV_ARCH_BLACKFIN:
      return &kBlackfin;
    case FDRV_ARCH_A64:
      return &kA64;
    default:
      return nullptr;
  }
}
