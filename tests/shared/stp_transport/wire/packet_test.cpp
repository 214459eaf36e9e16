/*
 * Pins down the packet layout: a header of 32 to 128 bytes that gives its own size and the body's,
 * then the body. Outgoing messages are compared word by word through packetOf, and incoming ones
 * are built from raw words and read back through the header and the named getters.
 */
#include <gmock/gmock.h>

#include <string>

#include "stp_transport/wire/stp_message.h"
#include "support/owned_text.h"
#include "support/wire_bytes.h"

using namespace std::string_literals;

namespace {

std::string packetOf(const STPMessage& message) {
  int32_t headerBytes = 0;
  int32_t bodyBytes = 0;
  const char* bytes = message.bytes(&headerBytes, &bodyBytes);
  return std::string(bytes, headerBytes + bodyBytes);
}

}  // namespace

TEST(Packet, HasElevenWordsAndABodyThatEndsInAZeroWord) {
  STPMessage empty(2, 1, STP_TYPE_REPLY, STP_NO_ID, 7, 0x41, 0x30004, 5);
  empty.setTag(9);
  // The tag is the fifth word and the flags are the ninth. Even an empty body gets its zero word,
  // hence the size 4.
  EXPECT_EQ(packetOf(empty), words({44, 4, 2, 1, 9, 7, -1, -1, 0x41, 0x30004, 5, 0}));

  STPMessage named = STPMessage::outgoingAscii("twelve_chars");
  EXPECT_STREQ(named.textStart(), "twelve_chars ");
  named.writeHeader();
  EXPECT_EQ(packetOf(named), words({44, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + "twelve_chars ");
  named.setTag(2);
  // setTag pads the 13 bytes to 16 and adds a zero word, which makes 20.
  EXPECT_EQ(packetOf(named), words({44, 20, 0, 0, 2, 0, 0, 0, 0, 0, 0}) + "twelve_chars \0\0\0\0\0\0\0"s);
}

TEST(Packet, ShorterAndLongerHeadersAreRead) {
  const std::string shorter = words({32, 6, 1, 2, 3, 4, 14, 6}) + "a:0x11";
  STPMessage first(shorter.data(), 32, 6);
  EXPECT_EQ(first.header().id, 6);
  // Eight words end at the id, so the flags and depth that would follow read as 0.
  EXPECT_EQ(first.header().flags, 0);
  EXPECT_EQ(first.header().depth, 0);
  EXPECT_EQ(first.getNamedInt("a"), 0x11);

  const std::string longer = words({128, 3, 1, 2, 3, 4, 14, 6, 0x200, 8, 9}) + std::string(84, 'x') + "a:7";
  STPMessage second(longer.data(), 128, 3);
  EXPECT_EQ(second.header().depth, 9);
  EXPECT_TRUE(second.buffer().tagged());
  EXPECT_EQ(second.getNamedInt("a"), 7);
}

TEST(Packet, ABodyEndsAtItsSizeEvenWithoutAZeroWord) {
  const std::string stream = words({32, 6, 1, 2, 3, 4, 14, 6}) + "s:\"abcdef\"";
  // Six bytes reach just past the c; the rest of the stream is there to expose a read beyond the
  // body.
  EXPECT_EQ(take(STPMessage(stream.data(), 32, 6).getNamedString("s")), "abc");
}

TEST(Packet, OnlySizesThatFitAreValid) {
  for (const int32_t headerBytes : {32, 44, 128}) EXPECT_TRUE(isValidPacketSize(headerBytes, 0));
  for (const int32_t headerBytes : {-44, 0, 28, 30, 37, 132}) EXPECT_FALSE(isValidPacketSize(headerBytes, 0));
  EXPECT_FALSE(isValidPacketSize(44, -1));
  // 44 plus this body is INT32_MAX - 3, the largest multiple of four that fits; one byte more
  // would overflow when padded.
  EXPECT_TRUE(isValidPacketSize(44, INT32_MAX - 47));
  EXPECT_FALSE(isValidPacketSize(44, INT32_MAX - 46));
  EXPECT_EQ(paddedPacketBytes(44, INT32_MAX - 47), INT32_MAX - 3);
  EXPECT_EQ(paddedPacketBytes(32, 5), 40);
}
