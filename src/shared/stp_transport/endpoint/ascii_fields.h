// How the types of field_types.h travel in an ASCII body. A record is a struct, and its encode() and decode()
// are given the message.
#pragma once

#include <cstdint>
#include <string_view>

#include "stp_transport/endpoint/field_types.h"
#include "stp_transport/wire/stp_message.h"

class AsciiFieldWriter {
 public:
  explicit AsciiFieldWriter(STPMessage& message) : _message(message) {}

  template <typename T>
  void operator()(std::string_view name, const T& value) const {
    if constexpr (TextField<T>) {
      _message.putNamedString(name, value);
    } else if constexpr (!NumberField<T>) {
      _message.beginNamedStruct(name);
      RecordOperations<T>::encode(value, _message);
      _message.endStruct();
    } else if constexpr (sizeof value == sizeof(uint64_t)) {
      _message.putNamedHex64(name, value);
    } else {
      _message.putNamedHex(name, value);
    }
  }

 private:
  STPMessage& _message;
};

// What it stores is the caller's to release. A field that is absent reads as 0, null or an empty record.
class AsciiFieldReader {
 public:
  explicit AsciiFieldReader(STPMessage& message) : _message(message) {}

  template <typename T>
  void operator()(std::string_view name, T& value) const {
    if constexpr (TextField<T>) {
      value = _message.getNamedString(name);
    } else if constexpr (!NumberField<T>) {
      const AsciiStruct inside(_message, name);
      RecordOperations<T>::decode(value, _message);
    } else if constexpr (sizeof value == sizeof(uint64_t)) {
      value = _message.getNamedInt64(name);
    } else {
      value = static_cast<T>(_message.getNamedInt(name));
    }
  }

 private:
  STPMessage& _message;
};

struct AsciiEncoding {
  static constexpr int32_t kMessageType = STP_TYPE_ASCII;

  static void beginRequest(STPMessage& request, const char* name) { request.putWord(name); }
  static AsciiFieldWriter writer(const STPSpecClass&, STPMessage& message) {
    return AsciiFieldWriter(message);
  }
  static AsciiFieldReader reader(const STPSpecClass&, STPMessage& message) {
    return AsciiFieldReader(message);
  }
};
