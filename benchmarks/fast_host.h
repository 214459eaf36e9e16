#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/scoped.h"
#include "sam3flash/sam3flash.h"

// A host that does the least that any host must: it copies its packets into its write buffer, and the
// service's out of theirs. There is one at a time.
class FastHost : Pinned {
 public:
  // Connects, and offers the host function target_writearray8.
  FastHost(decltype(&initializeService) initialize, decltype(&shutdownService) shutdown);
  ~FastHost();

  void send(std::string_view packet);

  // From now on each of the service's requests gets a reply with this body.
  void answerWith(const std::string& body);

  // What the service wrote last.
  std::string_view received() const { return {_input.data(), _receivedBytes}; }

 private:
  static void notify(int32_t);
  void read();

  static inline FastHost* _present = nullptr;

  const decltype(&shutdownService) _shutdown;
  int _connection = 0;
  std::vector<char> _input;
  std::vector<char> _output;
  size_t _receivedBytes = 0;
  std::string _reply;

  struct {
    int32_t offset, length, capacity;
    char* data;
  } _own{};

  struct {
    int32_t *offset, *length, *capacity;
    char** data;
    sam3flash_callback notify;
    int32_t notifyArg;
  } _service{};
};
