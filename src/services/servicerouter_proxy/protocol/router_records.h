// The lists and records that ServiceRouter messages carry.
#pragma once

#include <cstdint>
#include <span>

#include "core/scoped.h"
#include "stp_transport/endpoint/array_record.h"

// Any of the texts may be null.
using SRStringArray = ArrayRecord<char*>;
using SRU4Array = ArrayRecord<uint32_t>;

// A list to send, which only points at the caller's texts.
SRStringArray borrowedTexts(std::span<const char* const> texts);

// One plugin that the router knows.
struct ConnectedPluginInfo : Pinned {
  virtual ~ConnectedPluginInfo() { free(); }

  bool persistent = false;
  char* exec = nullptr;
  int32_t pid = -1;
  int32_t pluginID = -1;
  bool onSameHostAsCaller = false;

  void free() { freeField(exec); }
  void print(STPLog& log) const;
  void encode(BinaryFieldWriter& writer) const;
  void decode(BinaryFieldReader& reader);
};

// Owns its elements, and keeps them until a reply brings new ones.
struct ConnectedPluginInfoList : ArrayRecord<ConnectedPluginInfo>, Pinned {
  virtual ~ConnectedPluginInfoList() { free(); }

  void init() {}
  void decode(BinaryFieldReader& reader);
};
