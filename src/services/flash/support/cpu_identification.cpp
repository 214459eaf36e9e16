#include "flash/support/cpu_identification.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "flash/support/fdrv_target.h"
#include "text/compare.h"
#include "text/hex.h"
#include "text/numbers.h"
#include "text/search.h"

namespace {

constexpr int kCpuStringBytes = 64;

constexpr uint32_t kColdFireMajor = 0x03;
constexpr uint32_t kMipsMajor = 0x0A;
constexpr uint32_t kPowerPcMajor = 0x10;
constexpr uint32_t kArmMajor = 0x18;

// The identifiers with this major and one of these minors; with no minors, all the others.
struct IdentifierRule {
  uint32_t major;
  std::initializer_list<uint32_t> minors;
  TargetCpu cpu;
};

// The first rule that matches holds.
constexpr IdentifierRule kIdentifiers[] = {
    {kColdFireMajor, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, {FDRV_ARCH_UNKNOWN}},
    {kColdFireMajor, {}, {FDRV_ARCH_COLDFIRE}},
    {kMipsMajor, {0x02, 0x26, 0x29, 0x2A, 0x35, 0x38, 0x42, 0x43, 0x44}, {FDRV_ARCH_MIPS_OTHER}},
    {kMipsMajor, {}, {FDRV_ARCH_MIPS32}},
    {kPowerPcMajor,
     {0x80, 0x81, 0x82, 0x83, 0xCC, 0xE3, 0xE4, 0xE6, 0xE7, 0xE9, 0xEA},
     {FDRV_ARCH_POWERPC_VLE}},
    {kPowerPcMajor,
     {0x0D, 0x0E, 0x1D, 0x23, 0x24, 0x25, 0x26, 0x34, 0x35, 0x3D, 0x3E, 0x3F, 0x4F, 0x50, 0x51, 0x52},
     {FDRV_ARCH_POWERPC, 8}},
    {kPowerPcMajor, {0x48}, {FDRV_ARCH_POWERPC, 2}},
    {kPowerPcMajor, {}, {FDRV_ARCH_POWERPC}},
    {0x11, {}, {FDRV_ARCH_MAJOR_11}},
    {kArmMajor, {0x00, 0x01, 0x03, 0x04, 0x05}, {FDRV_ARCH_UNKNOWN}},
    {kArmMajor, {0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x2A}, {FDRV_ARCH_ARM, 0}},
    {kArmMajor, {0x02}, {FDRV_ARCH_ARM, 1}},
    {kArmMajor, {0x0F}, {FDRV_ARCH_ARM, 4}},
    {kArmMajor, {0x12}, {FDRV_ARCH_ARM, 5}},
    {kArmMajor, {0x25}, {FDRV_ARCH_ARM, FDRV_VARIANT_EPSR_LATE_STOP}},
    {kArmMajor, {0x21}, {FDRV_ARCH_ARM, FDRV_VARIANT_BYTE_LOADS}},
    {kArmMajor, {0x36, 0x44}, {FDRV_ARCH_ARM, FDRV_VARIANT_EPSR}},
    {kArmMajor, {0x2D, 0x45}, {FDRV_ARCH_ARM, 11}},
    {kArmMajor, {0x31, 0x43}, {FDRV_ARCH_ARM, FDRV_VARIANT_NO_CPSR}},
    {kArmMajor, {}, {FDRV_ARCH_ARM}},
    {0x24, {}, {FDRV_ARCH_BLACKFIN}},
    {0x32, {}, {FDRV_ARCH_A64}},
};

struct NameRule {
  bool (*matches)(const char* cpuString, const char* name);
  const char* name;
  TargetCpu cpu;
};

constexpr auto is = gen_strequal;
constexpr auto beginsWith = gen_strcaseprefix;

constexpr NameRule kNames[] = {
    {beginsWith, "mips32", {FDRV_ARCH_MIPS32}},
    {is, "bcm7115", {FDRV_ARCH_MIPS32}},
    {is, "ppc755", {FDRV_ARCH_POWERPC}},
    {is, "PowerPC", {FDRV_ARCH_POWERPC}},
    {is, "powerpc32", {FDRV_ARCH_POWERPC}},
    {beginsWith, "MCF5", {FDRV_ARCH_COLDFIRE}},
    {is, "coldfire", {FDRV_ARCH_COLDFIRE}},
    {is, "ARM7TDMI-S", {FDRV_ARCH_ARM, 0}},
    {beginsWith, "ARM920T", {FDRV_ARCH_ARM}},
    {beginsWith, "ARM7T", {FDRV_ARCH_ARM}},
    {beginsWith, "ARM1136JF", {FDRV_ARCH_ARM}},
    {is, "thumb", {FDRV_ARCH_ARM}},
    {beginsWith, "blackfin", {FDRV_ARCH_BLACKFIN}},
};

// The hexadecimal number behind the first `marker`. One that needs more than 32 bits is all ones.
std::optional<uint32_t> numberAfter(const char* text, const char* marker) {
  const char* found = gen_strstr(text, marker);
  const char* digits = found ? found + std::strlen(marker) : "";
  if (!fdrv_is_hex_digit(*digits)) return std::nullopt;
  return std::min<uint64_t>(gen_strtoull(digits, nullptr, 16), UINT32_MAX);
}

TargetCpu lookUpIdentifier(uint32_t major, uint32_t minor) {
  for (const IdentifierRule& rule : kIdentifiers) {
    if (rule.major != major) continue;
    if (rule.minors.size() == 0 || std::ranges::count(rule.minors, minor) > 0) return rule.cpu;
  }
  return {};
}

TargetCpu decode(const char* text) {
  if (const auto id = gen_strprefix(text, "id") ? numberAfter(text, "id") : std::nullopt) {
    return lookUpIdentifier(numberAfter(text, ",maj").value_or(*id >> 8 & 0xFF),
                            numberAfter(text, ",min").value_or(*id & 0xFF));
  }
  for (const NameRule& rule : kNames) {
    if (rule.matches(text, rule.name)) return rule.cpu;
  }
  return {};
}

// Some processors share their string with another, and only a register tells them apart.
TargetCpu refine(uint64_t ti, TargetCpu cpu) {
  if (cpu.arch == FDRV_ARCH_ARM && cpu.variant == 5) {
    if ((fdrv_target_regread(ti, "ID", nullptr) >> 16 & 0xF) == 5) cpu.variant = 6;
  } else if (cpu.arch == FDRV_ARCH_POWERPC) {
    if (fdrv_target_regread(ti, "RAM_VLE", nullptr) != 0) cpu.arch = FDRV_ARCH_POWERPC_VLE;
  }
  return cpu;
}

}  // namespace

void fdrv_identify_cpu(uint64_t ti, int* arch, int* variant) {
  char text[kCpuStringBytes];
  fdrv_get_cpu_string(ti, text, kCpuStringBytes);
  const TargetCpu cpu = refine(ti, decode(text));
  *arch = cpu.arch;
  if (text[0] != '\0') *variant = cpu.variant;
}

bool fdrv_is_hex_digit(char c) { return gen_hex_value(c) >= 0; }

TargetCpu identifyCpu(uint64_t ti) {
  TargetCpu cpu;
  fdrv_identify_cpu(ti, &cpu.arch, &cpu.variant);
  return cpu;
}
