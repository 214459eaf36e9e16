// Assembles the lines in which an endpoint tells what it sends and receives. A finished line goes to the
// event log, under the endpoint's display name, and to the output of a derived class.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "core/memory.h"
#include "core/scoped.h"

class STPSpecClass;

class STPLog : Pinned {
 public:
  STPLog();
  virtual ~STPLog() = default;

  // A log that is not growable cuts its lines at 16383 characters.
  void setGrowable(bool growable) { _growable = growable; }

  // Bracket a line. The originator may be null. The direction makes no difference.
  void logStart(const STPSpecClass* originator, bool sending);
  void logEnd(const STPSpecClass* originator, bool sending);

  // False when more text would be dropped, because the line is full or would reach nobody. Appending is
  // then cheap, but a caller can spare itself the loop over an array.
  bool wantsText() const { return !_muted && (_growable || _length + 1 < _capacity); }

  void append(const char* text);  // null is ignored
  void appendBytes(const char* bytes, size_t count);
  void printf(const char* format, ...);
  void vprintf(const char* format, va_list args);

  // "0x" and the digits, and on request ", ".
  void appendHex32(uint32_t value, bool withComma) { appendHex64(value, withComma); }
  void appendHex64(uint64_t value, bool withComma);

  // A new text, which the caller releases.
  static char* timeOfDay();

 protected:
  // Called when a line has begun.
  virtual void writePrefix(const STPSpecClass* /*originator*/) {}

  // Called with each finished line, which ends in a line feed.
  virtual void output(const char* /*text*/) {}

 private:
  size_t makeRoom(size_t count);
  void resize(size_t capacity);
  void setLength(size_t length);

  GenPtr<char> _text;
  size_t _capacity;
  size_t _length = 0;
  bool _growable = false;
  bool _muted = false;
};

// One line of a log, from here until the scope ends.
class STPLogLine : Pinned {
 public:
  STPLogLine(STPLog& log, const STPSpecClass* originator, bool sending)
      : _log(log), _originator(originator), _sending(sending) {
    log.logStart(originator, sending);
  }
  ~STPLogLine() { _log.logEnd(_originator, _sending); }

 private:
  STPLog& _log;
  const STPSpecClass* _originator;
  bool _sending;
};
