// Builds and takes apart packets without any of the library's code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Unless said otherwise, an ASCII message from endpoint 1 to endpoint 2 that is found by its name.
struct Packet {
  int32_t srcRN = 1;
  int32_t dstRN = 2;
  int32_t tag = 2;
  int32_t replyTo = 0;
  int32_t type = 14;
  int32_t id = -1;
  int32_t flags = 0;
  int32_t callContext = 0;
  int32_t depth = 0;
  std::string body = {};

  // A header of 44 bytes, the body, zeros up to a multiple of 4, and a zero word.
  std::string bytes() const;

  // The body up to its first NUL.
  std::string text() const { return body.c_str(); }

  // The packet that answers this one.
  Packet reply(std::string answer) const;
};

// Removes the complete packets from the front of `stream`. Their bodies keep the zeros at their end.
std::vector<Packet> takePackets(std::string& stream);

// The negotiation of endpoint 1, which accepts these sorted names under the ids from `firstId` on.
Packet negotiationPacket(const std::vector<std::string>& names = {}, int32_t firstId = 0,
                         const std::vector<std::string>& fieldNames = {});
