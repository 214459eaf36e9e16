#pragma once

#include <gmock/gmock.h>
#include <windows.h>

#include <bit>
#include <string>

#include "support/direct_host.h"

// The built DLL, loaded the way a host loads it.
class LoadedDll : Pinned {
 public:
  ~LoadedDll() { FreeLibrary(module); }

  // Opens and negotiates a connection, and drops the service's negotiation.
  int open(DirectHost& host) const {
    const int id = host.initialize(initializeService, "sam3Flash_so");
    host.queue(negotiationPacket());
    EXPECT_EQ(negotiate(id), 1);
    host.received.clear();
    return id;
  }

  const HMODULE module = LoadLibraryA("sam3flash.dll");

  decltype(&::initializeService) const initializeService = Export{module, "initializeService"};
  decltype(&::negotiate) const negotiate = Export{module, "negotiate"};
  decltype(&::driveIdle) const driveIdle = Export{module, "driveIdle"};
  decltype(&::shutdownService) const shutdownService = Export{module, "shutdownService"};
  decltype(&PELMAR_SharedLibraryRegistrationCallbackV2) const registerEventLog =
      Export{module, "PELMAR_SharedLibraryRegistrationCallbackV2"};

 private:
  struct Export {
    HMODULE module;
    const char* name;

    template <typename Function>
    operator Function*() const {
      return std::bit_cast<Function*>(GetProcAddress(module, name));
    }
  };
};

// Sends a request by name, and returns the body of the one packet that comes back.
inline std::string ask(DirectHost& host, const std::string& request) {
  host.send(Packet{.flags = 0x1, .body = request});
  const std::vector<Packet> packets = host.packets();
  return packets.size() == 1 ? packets[0].text() : std::to_string(packets.size()) + " packets";
}
