// How the types of field_types.h travel in a binary body. Each side writes a field under the index of its
// name in its own tag table, where the name must be. A record's encode() and decode() are given the writer
// and the reader.
#pragma once

#include <cstdint>
#include <string_view>

#include "stp_transport/endpoint/field_types.h"
#include "stp_transport/wire/stp_bmsg.h"

// A text to send that names a file: it is logged as it is, and travels in its absolute, canonical form.
struct FileNameField {
  const char* text;

  void print(STPLog& log) const { logField(log, text); }
};

class BinaryBody : public STPBinary {
 public:
  BinaryBody(const STPSpecClass& endpoint, STPMessage& message) : STPBinary(message), _endpoint(endpoint) {}

  int32_t ownId(std::string_view name) const;
  int32_t peerId(std::string_view name) const;

 private:
  const STPSpecClass& _endpoint;
};

class BinaryFieldWriter : public BinaryBody {
 public:
  using BinaryBody::BinaryBody;

  void operator()(std::string_view name, const auto& value) { write(ownId(name), value); }

  void write(int32_t id, FileNameField name);

  template <typename T>
  void write(int32_t id, const T& value) {
    if constexpr (TextField<T>) {
      putString(id, value);
    } else if constexpr (!NumberField<T>) {
      int32_t offset = 0;
      beginNamedRecord(&offset, id);
      RecordOperations<T>::encode(value, *this);
      endRecord(offset);
    } else if constexpr (sizeof value == sizeof(uint8_t)) {
      putU8(id, value);
    } else if constexpr (sizeof value == sizeof(uint16_t)) {
      putU16(id, value);
    } else if constexpr (sizeof value == sizeof(uint32_t)) {
      putU32(id, value);
    } else {
      putU64(id, value);
    }
  }
};

// What it stores is the caller's to release. A field that is absent reads as 0, null or an empty record.
class BinaryFieldReader : public BinaryBody {
 public:
  using BinaryBody::BinaryBody;

  void operator()(std::string_view name, auto& value) { read(peerId(name), value); }

  template <typename T>
  void read(int32_t id, T& value) {
    if constexpr (TextField<T>) {
      value = getStringCopy(id);
    } else if constexpr (!NumberField<T>) {
      Window saved;
      openRecord(&saved, id);
      RecordOperations<T>::decode(value, *this);
      closeRecord(saved);
    } else if constexpr (sizeof value == sizeof(uint8_t)) {
      value = static_cast<T>(getU8(id));
    } else if constexpr (sizeof value == sizeof(uint16_t)) {
      value = getU16(id);
    } else if constexpr (sizeof value == sizeof(uint32_t)) {
      value = getU32(id);
    } else {
      value = getU64(id);
    }
  }
};

struct BinaryEncoding {
  static constexpr int32_t kMessageType = STP_TYPE_BINARY;

  static void beginRequest(STPMessage&, const char* /*name*/) {}
  static BinaryFieldWriter writer(const STPSpecClass& endpoint, STPMessage& message) {
    return {endpoint, message};
  }
  static BinaryFieldReader reader(const STPSpecClass& endpoint, STPMessage& message) {
    return {endpoint, message};
  }
};
