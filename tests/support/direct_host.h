#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scoped.h"
#include "sam3flash/sam3flash.h"
#include "support/packets.h"

class STPTransport;

// Plays the other end of a direct connection by hand, in raw bytes. It must outlive the connection.
class DirectHost : Pinned {
 public:
  DirectHost();
  ~DirectHost();

  // Connects to a transport, to a service of the linked library, or through a library's entry point.
  void attach(STPTransport& transport);
  int addService(const char* serviceName);
  int initialize(decltype(&initializeService) entryPoint, const char* serviceName,
                 const char* libraryPath = "C:\\tools\\sam3flash.dll");

  // Appends to the write buffer; send also calls the other side's notify function.
  void queue(std::string_view bytes);
  void queue(const Packet& packet) { queue(packet.bytes()); }
  void send(std::string_view bytes);
  void send(const Packet& packet) { send(packet.bytes()); }

  // Moves the other side's output to `received`.
  void read();

  // Empties `received`.
  std::vector<Packet> packets() { return takePackets(received); }

  // Reads, and sends the reply with the body that `answer` gives to each request that wants one. The other
  // packets stay in `received`.
  void answerRequests(const std::function<std::string(const Packet&)>& answer);

  // What the host's two functions do, and how often they were called.
  std::function<void()> onNotify = [this] { read(); };
  std::function<void()> onDrive = [] {};
  int notifyCalls = 0;
  int driveCalls = 0;

  std::string received;

  // The host's write buffer.
  int32_t writeOffset = 0;
  int32_t writeLength = 0;
  int32_t writeCapacity = 0;
  char* writeData = nullptr;

  // What the other side has handed out.
  int32_t* peerOffset = nullptr;
  int32_t* peerLength = nullptr;
  int32_t* peerCapacity = nullptr;
  char** peerData = nullptr;
  sam3flash_callback peerNotify = nullptr;
  int32_t peerNotifyArg = 0;

 private:
  static void notify(int32_t id);
  static void drive(int32_t id);

  const int32_t _id;
  std::string _output;
};
