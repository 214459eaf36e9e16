// The framing of packets. The header itself is public, and declared in sam3flash.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sam3flash/sam3flash.h"

static_assert(sizeof(STPPacketHeader) == STP_HEADER_BYTES);
static_assert(offsetof(STPPacketHeader, headerBytes) == 0 && offsetof(STPPacketHeader, bodyBytes) == 4);
static_assert(offsetof(STPPacketHeader, srcRN) == 8 && offsetof(STPPacketHeader, dstRN) == 12);
static_assert(offsetof(STPPacketHeader, tag) == 16 && offsetof(STPPacketHeader, replyTo) == 20);
static_assert(offsetof(STPPacketHeader, type) == 24 && offsetof(STPPacketHeader, id) == 28);
static_assert(offsetof(STPPacketHeader, flags) == 32 && offsetof(STPPacketHeader, callContext) == 36);
static_assert(offsetof(STPPacketHeader, depth) == 40);

constexpr int32_t kWordBytes = 4;

// Whether a received header's first two words describe a packet, whose padded size then fits 31 bits.
constexpr bool isValidPacketSize(int32_t headerBytes, int32_t bodyBytes) {
  return headerBytes >= STP_MIN_HEADER_BYTES && headerBytes <= STP_MAX_HEADER_BYTES &&
         headerBytes % kWordBytes == 0 && bodyBytes >= 0 &&
         bodyBytes <= INT32_MAX - (kWordBytes - 1) - headerBytes;
}

// Depths are compared in 16 bits.
constexpr uint16_t shortDepth(int32_t depth) { return static_cast<uint16_t>(depth); }

// The distance from a valid packet to the next.
constexpr int32_t paddedPacketBytes(int32_t headerBytes, int32_t bodyBytes) {
  return (headerBytes + bodyBytes + (kWordBytes - 1)) / kWordBytes * kWordBytes;
}
