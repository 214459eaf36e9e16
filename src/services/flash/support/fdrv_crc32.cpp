#include "flash/support/fdrv_crc32.h"

#include <algorithm>

#include "text/crc.h"

namespace {

struct Fill {
  int count = 0;
  uint8_t value = 0;
  uint32_t crc = 0;
};

constinit Fill lastFill;

}  // namespace

void fdrv_crc32_init() {}

uint32_t fdrv_crc32(const uint8_t* data, int length) { return ~fdrv_crc32_update(kCrc32Start, data, length); }

uint32_t fdrv_crc32_update(uint32_t crc, const uint8_t* data, int length) {
  return gen_crc32_update(data, std::max(length, 0), crc);
}

uint32_t fdrv_crc32_fill(int count, uint8_t value) {
  if (count != lastFill.count || value != lastFill.value) {
    uint32_t crc = kCrc32Start;
    for (int i = 0; i < count; ++i) crc = gen_crc32_update(&value, 1, crc);
    lastFill = {count, value, ~crc};
  }
  return lastFill.crc;
}

bool fdrv_crc32_self_test() {
  constexpr uint8_t kSample[] = "test string\n";
  constexpr uint8_t kEmpty[] = "";
  return kCrc32Table[0] == 0 && kCrc32Table[12] == 0x09B64C2B &&
         fdrv_crc32(kSample, sizeof kSample - 1) == 0x3472F499 && fdrv_crc32(kEmpty, 0) == 0 &&
         fdrv_crc32(kEmpty, -1) == 0 && fdrv_crc32(nullptr, 0) == 0;
}
