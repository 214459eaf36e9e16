// The records that FlashDriver messages carry. They are plain values: whoever holds one calls free().
// encode() and decode() work inside the struct that the caller has begun or entered.
#pragma once

#include <cstdint>

#include "stp_transport/endpoint/array_record.h"
#include "text/gadr.h"

using ByteArrayRecord = ArrayRecord<uint8_t>;
using WordArrayRecord = ArrayRecord<uint16_t>;
using LongArrayRecord = ArrayRecord<uint32_t>;

// Makes a record of gadr: one unnamed 64-bit number, which is logged as 16 digits.
struct AddressRecord {
  // An address has no cleared form: an output keeps what its owner put there.
  static void init(gadr&) {}
  static void free(gadr&) {}

  static void print(const gadr& address, STPLog& log);
  static void encode(const gadr& address, STPMessage& message);
  static void decode(gadr& address, STPMessage& message);

  // In these forms the low word comes first.
  static void printHex(const gadr& address, STPLog& log);
  static void encodeBinary(const gadr& address, MarshalBuffer& buffer);
  static void decodeBinary(gadr& address, MarshalBuffer& buffer);
};

template <>
struct RecordOperations<gadr> : AddressRecord {};

// The outcome of an operation or a host function that can fail.
struct EInfoRecord {
  static constexpr int32_t kNoError = 0;
  static constexpr int32_t kAgentFailed = -1;
  static constexpr int32_t kAssertionFailed = 4;
  static constexpr int32_t kUnimplemented = 5;

  int32_t id = kNoError;
  char* str = nullptr;

  void init() { *this = {}; }
  void free() { freeField(str); }
  void print(STPLog& log) const;
  void encode(STPMessage& message) const;
  void decode(STPMessage& message);
};

// One run of a code agent on the target.
struct AgentRunRecord {
  gadr start_addr;
  gadr finish_addr;
  uint32_t agent_size = 0;
  gadr safe_begin;
  uint32_t safe_length = 0;
  uint32_t wait_cycle_begin_off = 0;
  uint32_t wait_cycle_size = 0;
  uint32_t timeout_ms = 0;

  void init();  // keeps the addresses
  void free() {}
  void print(STPLog& log) const;
  void encode(STPMessage& message) const;
  void decode(STPMessage& message);
};
