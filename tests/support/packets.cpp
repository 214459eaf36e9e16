#include "support/packets.h"

#include <cstring>

#include "support/wire_bytes.h"

namespace {

constexpr size_t kHeaderBytes = 44;

size_t padded(size_t size) { return (size + 3) / 4 * 4; }

}  // namespace

std::string Packet::bytes() const {
  std::string ended = body;
  ended.resize(padded(body.size()) + 4);
  return words({kHeaderBytes, std::ssize(ended), srcRN, dstRN, tag, replyTo, type, id, flags, callContext,
                depth}) +
         ended;
}

Packet Packet::reply(std::string answer) const {
  return {.srcRN = dstRN,
          .dstRN = srcRN,
          .replyTo = tag,
          .type = -1,
          .callContext = callContext,
          .depth = depth,
          .body = std::move(answer)};
}

std::vector<Packet> takePackets(std::string& stream) {
  std::vector<Packet> packets;
  size_t start = 0;
  while (stream.size() - start >= kHeaderBytes) {
    int32_t word[kHeaderBytes / 4];
    std::memcpy(word, stream.data() + start, sizeof word);
    const size_t size = padded(word[0] + word[1]);
    if (stream.size() - start < size) break;
    packets.push_back({word[2], word[3], word[4], word[5], word[6], word[7], word[8], word[9], word[10],
                       stream.substr(start + word[0], word[1])});
    start += size;
  }
  stream.erase(0, start);
  return packets;
}

Packet negotiationPacket(const std::vector<std::string>& names, int32_t firstId,
                         const std::vector<std::string>& fieldNames) {
  std::string body = "name:host vstamp:\"1\" flags:0x0 tags:(" + std::to_string(fieldNames.size()) + " )[ ";
  for (const std::string& name : fieldNames) body += name + ' ';
  body += " ] msgs:(" + std::to_string(names.size()) + " )[ ";
  for (const std::string& name : names) {
    body += "{ id:" + std::to_string(firstId++) + " name:" + name + " flags:0x1  } ";
  }
  return {.type = 12, .id = 1, .flags = 0x2, .body = body + " ] "};
}
