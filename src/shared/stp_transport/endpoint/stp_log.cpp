/*
 * Builds one line at a time in a single buffer: logStart opens it, the append and printf methods
 * add text behind what is there, and logEnd hands it on and empties the buffer. All additions get
 * their space from makeRoom, which either grows the buffer or cuts the text. The length leaves out
 * the terminating null and stays below the capacity, so the buffer is a C string at each step.
 */
#include "stp_transport/endpoint/stp_log.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "core/event_log.h"
#include "core/format.h"
#include "stp_transport/endpoint/stp_specclass.h"
#include "stp_transport/endpoint/time_of_day.h"
#include "stp_transport/wire/hex_number.h"

namespace {

constexpr size_t kInitialCapacity = 0x4000;
constexpr size_t kLargestKeptCapacity = 0x10000;
constexpr std::string_view kComma = ", ";

const char* channelOf(const STPSpecClass* originator) {
  return originator ? originator->displayName() : "NULL originator";
}

}  // namespace

STPLog::STPLog() : _text(gen_alloc_array<char>(kInitialCapacity)), _capacity(kInitialCapacity) {}

void STPLog::logStart(const STPSpecClass* originator, bool /*sending*/) {
  // Text left here belongs to a line that logEnd never closed. It is reported on two channels and
  // dropped, so it cannot run into the new line.
  if (_length > 0) {
    for (const char* channel : {channelOf(originator), "STPLogError"}) {
      pelmar_log_message(channel, "logStart called but still have log data");
    }
    setLength(0);
  }
  // Only a derived class can have an output of its own.
  _muted = !pelmar_is_connected() && typeid(*this) == typeid(STPLog);
  writePrefix(originator);
}

void STPLog::logEnd(const STPSpecClass* originator, bool /*sending*/) {
  // logStart fixes the muting for the whole line, so a connection made halfway does not let out a
  // fragment.
  if (std::exchange(_muted, false)) return;
  if (_length > 0 && _text.get()[_length - 1] == '\n') setLength(_length - 1);
  pelmar_log_message(channelOf(originator), _text.get());

  // The event log got the line without a line feed, but output needs one. A full line of 16383
  // characters falls to 16382 to make room for it.
  if (!wantsText()) setLength(_length - 1);  // the last character gives way
  append("\n");
  output(_text.get());

  if (_growable && _capacity > kLargestKeptCapacity) resize(kInitialCapacity);
  setLength(0);
}

void STPLog::append(const char* text) {
  if (text && wantsText()) appendBytes(text, std::strlen(text));
}

void STPLog::appendBytes(const char* bytes, size_t count) {
  if (!wantsText()) return;
  const size_t kept = makeRoom(count);
  std::copy_n(bytes, kept, _text.get() + _length);
  setLength(_length + kept);
}

void STPLog::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
}

void STPLog::vprintf(const char* format, va_list args) {
  if (!wantsText()) return;
  const auto formatAtEnd = [&] {
    return gen_vsnprintf(_text.get() + _length, _capacity - _length, format, args);
  };
  const size_t capacity = _capacity;
  // A negative result counts as no text, and setLength then restores the terminator at the old
  // end.
  const size_t kept = makeRoom(std::max(formatAtEnd(), 0));
  if (_capacity != capacity) formatAtEnd();
  setLength(_length + kept);
}

void STPLog::appendHex64(uint64_t value, bool withComma) {
  if (!wantsText()) return;
  char text[kHexNumberBytes<uint64_t> + kComma.size()];
  char* end = writeHexNumber(text, value);
  if (withComma) end = std::ranges::copy(kComma, end).out;
  appendBytes(text, end - text);
}

char* STPLog::timeOfDay() { return ut_new_time_of_day(); }

// Returns how many of `count` more characters the line takes.
size_t STPLog::makeRoom(size_t count) {
  // One byte stays free for the terminator. With 16000 characters in 16384 bytes, 1000 more double
  // a growable buffer to 32768, while a fixed one takes only 383 of them.
  size_t capacity = _capacity;
  while (_growable && capacity <= _length + count) capacity *= 2;
  if (capacity != _capacity) resize(capacity);
  return std::min(count, _capacity - 1 - _length);
}

void STPLog::resize(size_t capacity) {
  _text.reset(static_cast<char*>(gen_realloc_array(_text.release(), capacity, 1)));
  _capacity = capacity;
}

void STPLog::setLength(size_t length) {
  _length = length;
  _text.get()[length] = '\0';
}
