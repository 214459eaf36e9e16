// What one side of a protocol consists of, as constant data.
#pragma once

#include <cstdint>
#include <span>

struct STPMessageDescriptor {
  // In a send table.
  static constexpr int32_t kExpectsReply = 0x1;
  static constexpr int32_t kOneWay = 0x2;
  static constexpr int32_t kNotLogged = 0x100;

  // In a receive table.
  static constexpr int32_t kHoldWhileNested = 0x4;
  static constexpr int32_t kAlwaysDeliver = 0x10;
  static constexpr int32_t kReleasesForeground = 0x80;

  const char* name;
  const char* fmt;  // the schema, which a peer may ask for and nobody parses
  int32_t id;
  int32_t flags;
};

// The three tables are sorted by name, and the id of each message is its index.
struct STPProtocol {
  // The side finds a message that arrives with STP_NO_ID by its name.
  static constexpr int32_t kAcceptsMessagesByName = 0x1;

  const char* groupName = nullptr;
  const char* side = "";
  const char* vstamp = "";
  int32_t flags = 0;
  std::span<const char* const> tagNames = {};
  std::span<const STPMessageDescriptor> receiveTable = {};
  std::span<const STPMessageDescriptor> sendTable = {};
};
