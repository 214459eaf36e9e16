/*
 * Checks the MD5 routines against known digests, feeding each message through init, update and
 * final in pieces of several sizes, and checks separately that the bit counter carries.
 */
#include "servicerouter_proxy/md5.h"

#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <string>
#include <string_view>

namespace {

// Hashes the message in slices of at most pieceBytes, which must not be 0 or the loop would never
// advance. An empty message makes no md5_update call, so its digest comes from init and final
// alone.
std::string digestOf(std::string_view message, size_t pieceBytes) {
  md5_context context;
  md5_init(&context);
  for (size_t at = 0; at < message.size(); at += pieceBytes) {
    const std::string_view piece = message.substr(at, pieceBytes);
    md5_update(&context, piece.data(), static_cast<unsigned>(piece.size()));
  }
  uint8_t digest[16];
  md5_final(digest, &context);
  // The cast compiles only while the context is exactly 88 bytes and trivially copyable. md5_final
  // has to leave every byte of it zero.
  EXPECT_THAT((std::bit_cast<std::array<char, 88>>(context)), testing::Each(0));

  std::string hex;
  for (const uint8_t byte : digest) hex += {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
  return hex;
}

}  // namespace

TEST(Md5, GivesThePublishedDigestsHoweverTheMessageIsCut) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // The lengths at which the padding changes its shape.
      {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
      {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
      {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
  };
  for (const auto& [message, digest] : cases) {
    // MD5 works on blocks of 64 bytes, so these sizes cut just before, at and just after a block's
    // end; 1000 passes each message whole.
    for (const size_t pieceBytes : {1, 63, 64, 65, 1000}) {
      EXPECT_EQ(digestOf(message, pieceBytes), digest) << message << " in pieces of " << pieceBytes;
    }
  }
}

TEST(Md5, TheBitCountCarriesIntoItsHighWord) {
  md5_context context;
  md5_init(&context);
  // This is 8 below 2^32. Two bytes add 16 bits, so the low word wraps to 8 and the high word
  // becomes 1.
  context.bit_count[0] = 0xFFFFFFF8;
  md5_update(&context, "ab", 2);
  EXPECT_THAT(context.bit_count, testing::ElementsAre(8, 1));
}
