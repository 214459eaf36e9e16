#include "servicerouter_proxy/md5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The words of a block, the bit count and the digest are all copied as they lie in memory.
static_assert(std::endian::native == std::endian::little);

constexpr unsigned kBlockBytes = sizeof(md5_context::buffer);

// The integer part of 2^32 * |sin(step + 1)|.
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

struct Round {
  uint32_t (*mix)(uint32_t b, uint32_t c, uint32_t d);
  unsigned firstWord;
  unsigned wordStride;
  int rotations[4];
};

constexpr Round kRounds[] = {
    {[](uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (~b & d); }, 0, 1, {7, 12, 17, 22}},
    {[](uint32_t b, uint32_t c, uint32_t d) { return (b & d) | (c & ~d); }, 1, 5, {5, 9, 14, 20}},
    {[](uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }, 5, 3, {4, 11, 16, 23}},
    {[](uint32_t b, uint32_t c, uint32_t d) { return c ^ (b | ~d); }, 0, 7, {6, 10, 15, 21}},
};

unsigned bufferedBytes(const md5_context& context) { return context.bit_count[0] / 8 % kBlockBytes; }

void countBytes(md5_context* context, unsigned count) {
  const uint64_t bits = std::bit_cast<uint64_t>(context->bit_count) + uint64_t{count} * 8;
  std::memcpy(context->bit_count, &bits, sizeof bits);
}

}  // namespace

void md5_init(md5_context* context) { *context = {{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}, {}, {}}; }

void md5_update(md5_context* context, const void* data, unsigned length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (length > 0) {
    const unsigned buffered = bufferedBytes(*context);
    const unsigned taken = std::min(length, kBlockBytes - buffered);
    std::memcpy(context->buffer + buffered, bytes, taken);
    countBytes(context, taken);
    bytes += taken;
    length -= taken;

    if (buffered + taken == kBlockBytes) {
      uint32_t block[16];
      std::memcpy(block, context->buffer, sizeof block);
      md5_transform(context->state, block);
    }
  }
}

void md5_final(uint8_t digest[16], md5_context* context) {
  static constexpr uint8_t kPadding[kBlockBytes] = {0x80};
  const auto bits = std::bit_cast<uint64_t>(context->bit_count);

  // At least one byte, and as many as leave just room for the count at the end of a block.
  md5_update(context, kPadding, kBlockBytes - (bufferedBytes(*context) + sizeof bits) % kBlockBytes);
  md5_update(context, &bits, sizeof bits);
  std::memcpy(digest, context->state, sizeof context->state);
  *context = {};
}

void md5_transform(uint32_t state[4], const uint32_t block[16]) {
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (unsigned step = 0; step < 64; ++step) {
    const Round& round = kRounds[step / 16];
    const uint32_t word = block[(round.firstWord + step * round.wordStride) % 16];
    const uint32_t sum = a + round.mix(b, c, d) + kSines[step] + word;
    a = d;
    d = c;
    c = b;
    b += std::rotl(sum, round.rotations[step % 4]);
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}
