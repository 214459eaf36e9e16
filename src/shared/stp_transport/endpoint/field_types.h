// The types that a message's fields can have, and how a value of each is cleared, released and logged.
// ascii_fields.h and binary_fields.h say how it travels, and field_calls.h sends and serves whole messages.
//
//   number   bool, or an integer of 8, 16, 32 or 64 bits
//   text     char* from the allocation hooks, or const char* where it is only sent; may be null
//   record   a class with init(), free(), print(log), encode(body) and decode(body)
//
// Writers, readers and loggers are all called as visit(name, value), so a record lists its fields once.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <utility>

#include "core/memory.h"
#include "core/scoped.h"
#include "stp_transport/endpoint/stp_log.h"

template <typename T>
concept NumberField = std::integral<T>;

template <typename T>
concept TextField = std::same_as<T, char*> || std::same_as<T, const char*>;

// Specialise this to make a record of a class that lacks the methods.
template <typename T>
struct RecordOperations {
  static void init(T& record) { record.init(); }
  static void free(T& record) { record.free(); }
  static void print(const T& record, STPLog& log) { record.print(log); }
  static void encode(const T& record, auto& body) { record.encode(body); }
  static void decode(T& record, auto& body) { record.decode(body); }
};

// Forgets what the value held, without releasing it.
template <typename T>
void clearField(T& value) {
  if constexpr (NumberField<T> || TextField<T>) {
    value = {};
  } else {
    RecordOperations<T>::init(value);
  }
}

template <typename T>
void freeField(T& value) {
  if constexpr (TextField<T>) {
    gen_free_and_null(&value);
  } else if constexpr (!NumberField<T>) {
    RecordOperations<T>::free(value);
  }
}

template <typename T>
void logField(STPLog& log, const T& value) {
  if constexpr (NumberField<T>) {
    log.appendHex64(
        sizeof value == sizeof(uint64_t) ? static_cast<uint64_t>(value) : static_cast<uint32_t>(value),
        /*withComma=*/false);
  } else if constexpr (TextField<T>) {
    log.append("\"");
    log.append(value);
    log.append("\"");
  } else {
    RecordOperations<T>::print(value, log);
  }
}

template <typename T>
void logField(STPLog& log, std::span<const T> elements) {
  for (const T& element : elements) {
    if (!log.wantsText()) return;
    logField(log, element);
    log.append(", ");
  }
}

// Logs each field that it is called with as name:value.
class FieldLogger {
 public:
  FieldLogger(STPLog& log, const char* separator) : _log(log), _separator(separator) {}

  void operator()(const char* name, const auto& value) {
    if (!_log.wantsText()) return;
    if (!std::exchange(_first, false)) _log.append(_separator);
    _log.append(name);
    _log.append(":");
    logField(_log, value);
  }

 protected:
  STPLog& _log;

 private:
  const char* _separator;
  bool _first = true;
};

// The same between a record's braces.
class RecordLogger : public FieldLogger, Pinned {
 public:
  explicit RecordLogger(STPLog& log) : FieldLogger(log, " ") { log.append("{"); }
  ~RecordLogger() { _log.append("}"); }
};
