// Builds a protocol's message tables, and finds their entries, while the program is compiled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stp_transport/endpoint/stp_protocol.h"

struct MessageSchema {
  const char* name;
  const char* fmt;
  int32_t flags = STPMessageDescriptor::kExpectsReply;
};

// Never defined: the compiler stops where a constant expression reaches one of them.
void messagesAreNotSorted();
void messageIsNotInTheTable();

// Gives each message its position as its id.
template <size_t N>
consteval std::array<STPMessageDescriptor, N> messageTable(const MessageSchema (&messages)[N]) {
  std::array<STPMessageDescriptor, N> table{};
  for (size_t i = 0; i < N; ++i) {
    if (i > 0 && std::string_view(messages[i - 1].name) >= messages[i].name) messagesAreNotSorted();
    table[i] = {messages[i].name, messages[i].fmt, static_cast<int32_t>(i), messages[i].flags};
  }
  return table;
}

// A message of `kTable`, which converts from its name.
template <const auto& kTable>
struct MessageOf {
  consteval MessageOf(const char* name) {
    while (std::string_view(kTable[index].name) != name) {
      if (++index == static_cast<int32_t>(kTable.size())) messageIsNotInTheTable();
    }
  }

  int32_t index = 0;
};
