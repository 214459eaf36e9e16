#include "support/direct_host.h"

#include <map>

#include "servicerouter_proxy/service_table.h"
#include "stp_transport/transport/stp_transport.h"

namespace {

// A call for a host that is gone ends the test.
std::map<int32_t, DirectHost*> hosts;
int32_t lastId = 100;

}  // namespace

DirectHost::DirectHost() : _id(++lastId) { hosts[_id] = this; }

DirectHost::~DirectHost() { hosts.erase(_id); }

void DirectHost::notify(int32_t id) {
  ++hosts.at(id)->notifyCalls;
  std::function(hosts.at(id)->onNotify)();
}

// The argument is the negated id, so that a mix-up of the two arguments shows.
void DirectHost::drive(int32_t id) {
  ++hosts.at(-id)->driveCalls;
  std::function(hosts.at(-id)->onDrive)();
}

void DirectHost::attach(STPTransport& transport) {
  transport.setDirectConnection(&writeOffset, &writeLength, &writeCapacity, &writeData, notify, _id);
  transport.getOutputBufferFields(&peerOffset, &peerLength, &peerCapacity, &peerData);
  transport.getDirectNotify(&peerNotify, &peerNotifyArg);
}

int DirectHost::addService(const char* serviceName) {
  return SharedObjectServiceTable::global().addService(
      serviceName, {&writeOffset, &writeLength, &writeCapacity, &writeData, notify, _id, {drive, -_id}},
      {&peerOffset, &peerLength, &peerCapacity, &peerData, &peerNotify, &peerNotifyArg});
}

int DirectHost::initialize(decltype(&initializeService) entryPoint, const char* serviceName,
                           const char* libraryPath) {
  return entryPoint(serviceName, &writeOffset, &writeLength, &writeCapacity, &writeData, notify, _id,
                    &peerOffset, &peerLength, &peerCapacity, &peerData, &peerNotify, &peerNotifyArg, drive,
                    -_id, libraryPath);
}

void DirectHost::queue(std::string_view bytes) {
  _output.resize(writeOffset + writeLength);
  _output += bytes;
  writeData = _output.data();
  writeLength += static_cast<int32_t>(bytes.size());
  writeCapacity = static_cast<int32_t>(_output.capacity());
}

void DirectHost::send(std::string_view bytes) {
  queue(bytes);
  peerNotify(peerNotifyArg);
}

void DirectHost::read() {
  received.append(*peerData + *peerOffset, *peerLength);
  *peerOffset = *peerLength = 0;
}

void DirectHost::answerRequests(const std::function<std::string(const Packet&)>& answer) {
  read();
  for (Packet& packet : packets()) {
    if (packet.flags & 0x1) {
      send(packet.reply(answer(packet)));
    } else {
      packet.body.resize(packet.body.size() - 4);  // bytes() adds the zero word again
      received += packet.bytes();
    }
  }
}
