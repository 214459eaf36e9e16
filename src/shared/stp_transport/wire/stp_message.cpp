#include "stp_transport/wire/stp_message.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/inspect.h"

namespace {

constexpr int32_t kOutgoingCapacity = 108;

// The ASCII readers stop at a NUL, whether or not the peer sent one.
constexpr int32_t kTerminatorBytes = 1;

}  // namespace

STPMessage::STPMessage(MarshalBuffer buffer, int32_t headerBytes) : _buffer(std::move(buffer)) {
  _header.headerBytes = headerBytes;
  _buffer.setReadOffset(headerBytes);
  _window = {.binNext = headerBytes, .binEnd = std::max(headerBytes, _buffer.size())};
  _level = {.asciiScan = headerBytes, .reach = headerBytes};
}

STPMessage::STPMessage(int32_t srcRN, int32_t dstRN, int32_t type, int32_t id, int32_t replyTo, int32_t flags,
                       int32_t callContext, int32_t depth)
    : STPMessage(MarshalBuffer(kOutgoingCapacity), STP_HEADER_BYTES) {
  _header = {STP_HEADER_BYTES, 0, srcRN, dstRN, 0, replyTo, type, id, flags, callContext, depth};
  _buffer.setWriteOffset(STP_HEADER_BYTES);
  _buffer.setTagged(flags & STP_FLAG_TAGGED);
}

STPMessage::STPMessage(const void* bytes, int32_t headerBytes, int32_t bodyBytes)
    : STPMessage(MarshalBuffer(bytes, headerBytes + bodyBytes, kTerminatorBytes), headerBytes) {
  readHeader();
}

STPMessage::STPMessage(GenPtr<char> block, int32_t blockBytes, int32_t headerBytes, int32_t bodyBytes)
    : STPMessage(
          MarshalBuffer(std::move(block), headerBytes + bodyBytes, blockBytes - headerBytes - bodyBytes),
          headerBytes) {
  readHeader();
}

void STPMessage::readHeader() {
  std::memcpy(&_header, _buffer.data(), std::min<size_t>(_header.headerBytes, sizeof _header));
  _buffer.setTagged(_header.flags & STP_FLAG_TAGGED);
}

STPMessage STPMessage::outgoingAscii(const char* name) {
  STPMessage message(0, 0, STP_TYPE_INVALID, 0, 0, 0, 0, 0);
  if (!isNullOrEmpty(name)) message.putWord(name);
  return message;
}

STPMessage STPMessage::incomingAscii(std::string_view text) {
  return STPMessage(MarshalBuffer(text.data(), static_cast<int32_t>(text.size()), kWordBytes), 0);
}

void STPMessage::reuseBuffer(MarshalBuffer used) {
  const int32_t usedBytes = used.setWriteOffset(STP_HEADER_BYTES);
  std::memset(used.data(), 0, usedBytes);
  used.setTagged(_buffer.tagged());
  _buffer = std::move(used);
}

void STPMessage::setTag(int32_t tag) {
  _header.tag = tag;
  _buffer.putU32(0);
  writeHeader();
}

void STPMessage::writeHeader() {
  _header.headerBytes = STP_HEADER_BYTES;
  _header.bodyBytes = _buffer.size() - STP_HEADER_BYTES;
  std::memcpy(_buffer.data(), &_header, sizeof _header);
}

const char* STPMessage::bytes(int32_t* headerBytes, int32_t* bodyBytes) const {
  *headerBytes = _header.headerBytes;
  *bodyBytes = _header.bodyBytes;
  return _buffer.data();
}
