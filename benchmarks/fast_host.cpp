#include "fast_host.h"

#include <cstddef>
#include <cstring>

#include "support/packets.h"

namespace {

constexpr int32_t kBufferBytes = 8 << 20;

}  // namespace

FastHost::FastHost(decltype(&initializeService) initialize, decltype(&shutdownService) shutdown)
    : _shutdown(shutdown), _input(kBufferBytes), _output(kBufferBytes) {
  _present = this;
  _own = {0, 0, kBufferBytes, _output.data()};
  _connection = initialize(SAM3FLASH_SERVICE_NAME, &_own.offset, &_own.length, &_own.capacity, &_own.data,
                           notify, 0, &_service.offset, &_service.length, &_service.capacity, &_service.data,
                           &_service.notify, &_service.notifyArg, notify, 0, "sam3flash.dll");
  send(negotiationPacket({"target_writearray8"}).bytes());
}

FastHost::~FastHost() { _shutdown(_connection); }

void FastHost::send(std::string_view packet) {
  std::memcpy(_own.data, packet.data(), packet.size());
  _own.length = static_cast<int32_t>(packet.size());
  _service.notify(_service.notifyArg);
}

void FastHost::answerWith(const std::string& body) {
  _reply = Packet{.type = STP_TYPE_REPLY, .body = body}.bytes();
}

void FastHost::notify(int32_t) { _present->read(); }

void FastHost::read() {
  _receivedBytes = *_service.length;
  std::memcpy(_input.data(), *_service.data + *_service.offset, _receivedBytes);
  *_service.offset = *_service.length = 0;
  if (_reply.empty()) return;
  std::memcpy(&_reply[offsetof(STPPacketHeader, replyTo)], &_input[offsetof(STPPacketHeader, tag)],
              sizeof(int32_t));
  send(_reply);
}
