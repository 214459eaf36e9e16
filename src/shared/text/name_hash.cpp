/*
 * Hashes names with a running sum and a running step, both unsigned so that overflow wraps. Text
 * may be added in pieces with the same result as in one go, which the two functions use to sample
 * a long name or pad a short one.
 */
#include "text/name_hash.h"

namespace {

constexpr int kSampleLength = 9;

class NameHash {
 public:
  void add(const char* text, int length) {
    for (int i = 0; i < length; ++i) {
      // The low four bits of the sum so far pick the mask, so the order of the characters matters.
      // Going through signed char makes 0x80 count as 0xFFFFFF80 whether or not plain char is
      // signed.
      _step += static_cast<uint32_t>(static_cast<signed char>(text[i])) ^ kMasks[_sum % 16];
      _sum += _step;
    }
  }

  uint32_t value() const { return _sum & 0x7FFFFFFF; }

 private:
  static constexpr uint32_t kMasks[16] = {
      0x96696996, 0x3cc3c33c, 0x5aa5a55a, 0xf00f0ff0, 0x66999966, 0xcc3333cc, 0xaa5555aa, 0x00ffff00,
      0x69699696, 0xc3c33c3c, 0xa5a55a5a, 0x0f0ff0f0, 0x99999999, 0x33333333, 0x55555555, 0xffffffff,
  };

  uint32_t _sum = 0;
  uint32_t _step = 0;
};

}  // namespace

uint32_t gen_name_hash(const char* text, int length) {
  NameHash hash;
  if (length <= kSampleLength) {
    hash.add(text, length);
  } else {
    hash.add(text, 3);
    // For length 10 the samples start at 0, 4 and 7, so the character at 3 has no influence.
    hash.add(text + length / 2 - 1, 3);
    hash.add(text + length - 3, 3);
  }
  return hash.value();
}

uint32_t gen_name_hash_padded(const char* text, int length) {
  NameHash hash;
  hash.add(text, length);
  for (int taken = length; taken < kSampleLength; ++taken) hash.add(" ", 1);
  return hash.value();
}
