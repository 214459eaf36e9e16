// Message logs that also write their lines to a stream. Errors in writing are ignored.
#pragma once

#include <cstdio>

#include "stp_transport/endpoint/stp_log.h"

// Does not flush the file, which may be null.
class STPFileLog : public STPLog {
 public:
  STPFileLog(FILE* file, bool ownsFile) : _file(file), _ownsFile(ownsFile) {}
  ~STPFileLog() override;

 protected:
  void output(const char* text) override;

 private:
  FILE* const _file;
  const bool _ownsFile;
};

// These two begin each line with the local time of day.

class TimestampedSTPFileLog : public STPFileLog {
 public:
  using STPFileLog::STPFileLog;

 protected:
  void writePrefix(const STPSpecClass* originator) override;
};

class TimestampedSTPStdErrLog : public STPLog {
 protected:
  void writePrefix(const STPSpecClass* originator) override;
  void output(const char* text) override;
};
