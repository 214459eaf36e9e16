#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/scoped.h"
#include "sam3flash/sam3flash.h"

struct LogRecord {
  uint32_t type = 0;
  std::string channel;
  std::string text;
  uint64_t value = 0;  // a number's bits, an address or a scope's depth

  bool operator==(const LogRecord&) const = default;
};

// Plays the host's side of the event log while it lives: owns a ring and reads the records back.
class EventLogHost : Pinned {
 public:
  using Registration = void (*)(const pelmar_registration_block*);

  // Pass a loaded DLL's export to listen to that library instead of the linked one.
  explicit EventLogHost(Registration registration = PELMAR_SharedLibraryRegistrationCallbackV2);
  ~EventLogHost();

  // The records since the ring's start, oldest first, without the time-stamp changes.
  std::vector<LogRecord> records() const;

  // The texts of the messages on one channel.
  std::vector<std::string> messages(std::string_view channel) const;

  void clear() { ring.write = ring.start; }

  pelmar_thread_log ring{};
  pelmar_registration_block block{};
  uint8_t tracingActive = 0;

 private:
  Registration _registration;
  std::vector<uint32_t> _words;

  static inline EventLogHost* _active = nullptr;
  ScopedValue<EventLogHost*> _activation{_active, this};
};
