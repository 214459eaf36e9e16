// The router's side of the binary encoding, without any of the library's code, and a notation for messages:
//
//   StartPlugin args=['a' null] cookie=-1 working_dir='C:\x' flag=true size=5L rn_list=<1 2> plugin={_pid=3}
//
// A truth value has 8 bits, a number 32 and one with "L" 64. [] is a list of texts or records, <> one of
// numbers, and {} a record. A field named with a '#' in front has the plugin's id for that name.
#pragma once

#include <map>
#include <string>

#include "support/packets.h"

// The router numbers its fields and its messages differently from the plugin.
constexpr int kRouterFieldShift = 3;
constexpr int kRouterMessageShift = 100;

// The router's negotiation, in which it lists every message but `without`.
Packet routerNegotiation(const std::string& without = "");

std::string encodeFields(const std::string& fields);

// From the router to a plugin.
Packet encodeEvent(const std::string& message);

// From a plugin to the router.
struct RouterMessage {
  explicit RouterMessage(Packet sent);

  // A field's value, in the notation.
  const std::string& operator[](const std::string& field) const { return fields.at(field); }
  int number(const std::string& field) const { return std::stoi(fields.at(field)); }

  Packet packet;
  std::string name;
  std::string text;  // the whole message
  std::map<std::string, std::string> fields;
};
