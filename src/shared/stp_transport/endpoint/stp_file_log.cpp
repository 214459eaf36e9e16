/*
 * Fills in the prefix and output steps that STPLog calls for each line: the time of day in front,
 * and the finished text written to a file or to stderr.
 */
#include "stp_transport/endpoint/stp_file_log.h"

#include "stp_transport/endpoint/time_of_day.h"

namespace {

void appendTimestamp(STPLog& log) {
  char prefix[32];
  // The time takes 15 characters and the suffix 2, so 32 bytes are enough.
  ut_format_time_of_day(prefix, sizeof prefix, ": ");
  log.append(prefix);
}

}  // namespace

STPFileLog::~STPFileLog() {
  if (_file && _ownsFile) std::fclose(_file);
}

void STPFileLog::output(const char* text) {
  if (_file) std::fputs(text, _file);
}

void TimestampedSTPFileLog::writePrefix(const STPSpecClass* /*originator*/) { appendTimestamp(*this); }

void TimestampedSTPStdErrLog::writePrefix(const STPSpecClass* /*originator*/) { appendTimestamp(*this); }

void TimestampedSTPStdErrLog::output(const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}
