#include "yardsticks.h"

#include <charconv>
#include <cstring>
#include <string>

#include "support/packets.h"

namespace {

constexpr int kHex = 16;
constexpr int32_t kBareBufferBytes = 1024;

struct BareService {
  int32_t* hostOffset = nullptr;
  int32_t* hostLength = nullptr;
  char** hostData = nullptr;
  sam3flash_callback hostNotify = nullptr;

  char input[kBareBufferBytes]{};
  char output[kBareBufferBytes]{};
  int32_t offset = 0;
  int32_t length = 0;
  int32_t capacity = kBareBufferBytes;
  char* data = output;
  const std::string reply = Packet{}.reply("rank:0x3e7 ").bytes();
} bare;

void exchange(int32_t) {
  std::memcpy(bare.input, *bare.hostData + *bare.hostOffset, *bare.hostLength);
  *bare.hostOffset = *bare.hostLength = 0;
  std::memcpy(bare.data, bare.reply.data(), bare.reply.size());
  bare.length = static_cast<int32_t>(bare.reply.size());
  bare.hostNotify(0);
}

}  // namespace

int initializeBareService(const char*, int32_t* hostOffset, int32_t* hostLength, int32_t*, char** hostData,
                          sam3flash_callback hostNotify, int32_t, int32_t** offset, int32_t** length,
                          int32_t** capacity, char*** data, sam3flash_callback* notify, int32_t*,
                          sam3flash_callback, int32_t, const char*) {
  bare.hostOffset = hostOffset;
  bare.hostLength = hostLength;
  bare.hostData = hostData;
  bare.hostNotify = hostNotify;
  *offset = &bare.offset;
  *length = &bare.length;
  *capacity = &bare.capacity;
  *data = &bare.data;
  *notify = exchange;
  return 1;
}

void shutdownBareService(int) {}

void fromCharsLoop(std::string_view text, std::span<uint8_t> bytes) {
  const char* p = text.data();
  for (uint8_t& byte : bytes) p = std::from_chars(p + 2, text.data() + text.size(), byte, kHex).ptr + 1;
}

size_t toCharsLoop(std::span<const uint8_t> bytes, std::span<char> text) {
  char* p = text.data();
  for (const uint8_t byte : bytes) {
    *p++ = '0';
    *p++ = 'x';
    p = std::to_chars(p, text.data() + text.size(), byte, kHex).ptr;
    *p++ = ' ';
  }
  return p - text.data();
}
