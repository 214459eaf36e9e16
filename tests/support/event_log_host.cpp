#include "support/event_log_host.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t kRingWords = 1 << 18;

std::string readText(const uint32_t*& end, uint32_t bytes) {
  end -= bytes / 4;
  return bytes ? reinterpret_cast<const char*>(end) : "";
}

uint64_t readValue(const uint32_t*& end, int words) {
  end -= words;
  return words == 1 ? end[0] : uint64_t{end[1]} << 32 | end[0];
}

// Reads the record that ends at `end`, and moves `end` to its beginning.
LogRecord readBackwards(const uint32_t*& end) {
  LogRecord record;
  const uint32_t type = record.type = *--end;
  if (type == PELMAR_RECORD_TIMESTAMP_CHANGE) {
    record.value = *--end;
    return record;
  }
  if (type <= PELMAR_RECORD_FUNCTION_EXIT) {
    record.value = readValue(end, 2);
  } else if (type >= PELMAR_RECORD_RAW_INT_20) {
    record.value = readValue(end, 1);
  } else if (type >= PELMAR_RECORD_INT32_6 && type <= PELMAR_RECORD_DOUBLE_17) {
    const uint32_t nameBytes = *--end;
    record.value = readValue(end, type < PELMAR_RECORD_UINT64 ? 1 : 2);
    record.channel = readText(end, nameBytes);
  } else {
    if (type >= PELMAR_RECORD_SCOPE_ENTER) record.value = *--end;
    const uint32_t lengths = *--end;
    record.text = readText(end, lengths >> 16);
    record.channel = readText(end, lengths & 0xffff);
  }
  --end;  // the time
  return record;
}

}  // namespace

EventLogHost::EventLogHost(Registration registration)
    : _registration(registration), _words(kRingWords + 1 + PELMAR_RESERVE_WORDS) {
  ring.start = ring.write = _words.data();
  ring.limit = ring.start + kRingWords;
  block.version = 3;
  block.get_thread_buffer = [] { return &_active->ring; };
  block.tracing_active = &tracingActive;
  block.free = std::free;
  block.alloc = std::calloc;
  _registration(&block);
}

EventLogHost::~EventLogHost() {
  pelmar_registration_block nothing{};
  nothing.version = 3;
  _registration(&nothing);
}

std::vector<LogRecord> EventLogHost::records() const {
  std::vector<LogRecord> records;
  for (const uint32_t* end = ring.write; end > ring.start;) {
    LogRecord record = readBackwards(end);
    if (record.type != PELMAR_RECORD_TIMESTAMP_CHANGE) records.push_back(std::move(record));
  }
  std::reverse(records.begin(), records.end());
  return records;
}

std::vector<std::string> EventLogHost::messages(std::string_view channel) const {
  std::vector<std::string> texts;
  for (const LogRecord& record : records()) {
    if (record.type == PELMAR_RECORD_MESSAGE && record.channel == channel) texts.push_back(record.text);
  }
  return texts;
}
