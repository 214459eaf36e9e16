#include "core/event_log_ring.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "core/keep_errors.h"
#include "core/os.h"

static_assert(offsetof(pelmar_registration_block, get_thread_buffer) == 8);
static_assert(offsetof(pelmar_registration_block, tls_provider) == 16);
static_assert(offsetof(pelmar_registration_block, tracing_active) == 24);
static_assert(offsetof(pelmar_registration_block, free) == 32);
static_assert(offsetof(pelmar_registration_block, alloc) == 40);
static_assert(offsetof(pelmar_registration_block, writer) == 56);
static_assert(offsetof(pelmar_thread_log, busy) == 8);
static_assert(offsetof(pelmar_thread_log, start) == 16);
static_assert(offsetof(pelmar_thread_log, limit) == 24);
static_assert(offsetof(pelmar_thread_log, last_timestamp_high) == 32);
static_assert(offsetof(pelmar_thread_log, end_mark) == 40);

namespace {

constexpr int kLoggingVersion = 4;
constexpr uint8_t kFirstVersionWithWriter = 3;

constinit pelmar_registration_block host{};

// The host's faster way to a thread's ring, which it is asked for once.
struct ThreadLocalWay {
  bool asked = false;
  uint32_t* index = nullptr;
  pelmar_tls_accessor accessor = nullptr;
};

constinit ThreadLocalWay threadLocalWay;

pelmar_thread_log* knownThreadLog() {
  const auto& [asked, index, accessor] = threadLocalWay;
  if (!index) return nullptr;
  return accessor ? accessor(*index) : static_cast<pelmar_thread_log*>(os_thread_local_value(*index));
}

pelmar_thread_log* askHost() {
  pelmar_thread_log* log = host.get_thread_buffer ? host.get_thread_buffer() : nullptr;
  if (!log) return nullptr;
  if (!std::exchange(threadLocalWay.asked, true) && host.tls_provider) {
    host.tls_provider(&threadLocalWay.index, &threadLocalWay.accessor);
  }
  log->busy = 0;
  return log;
}

// Fills a record that pelmar_begin_record has opened.
class RecordWriter {
 public:
  explicit RecordWriter(pelmar_thread_log& log) : _log(log), _next(log.write + 1) {}

  void word(uint32_t value) { *_next++ = value; }

  void bytes(const void* value, size_t size) {
    std::memcpy(_next, value, size);
    _next += size / sizeof *_next;
  }

  // Returns the size of the words taken, which is at most `maxBytes`.
  uint32_t text(const char* text, size_t maxBytes) {
    const size_t length = strnlen(text, maxBytes - 1);
    const size_t words = length / sizeof *_next + 1;
    _next[words - 1] = 0;
    std::memcpy(_next, text, length);
    _next += words;
    return static_cast<uint32_t>(words * sizeof *_next);
  }

  void finish(uint32_t type) {
    word(type);
    _log.write = _next;
    _log.busy = 0;
  }

 private:
  pelmar_thread_log& _log;
  uint32_t* _next;
};

void writeAddressRecord(uint32_t type, uint64_t address) {
  pelmar_thread_log* log = pelmar_begin_record();
  if (!log) return;
  RecordWriter record(*log);
  record.bytes(&address, sizeof address);
  record.finish(type);
}

void traceFunction(uint32_t type, const void* returnAddress) {
  if (host.tracing_active) *host.tracing_active = 1;
  writeAddressRecord(type, reinterpret_cast<uintptr_t>(returnAddress));
}

}  // namespace

int PELMAR_GetSharedLibraryLoggingVersion() { return kLoggingVersion; }

void PELMAR_SharedLibraryRegistrationCallbackV2(const pelmar_registration_block* block) {
  if (!block) return;
  // Field by field, since an older block ends before the writer.
  pelmar_register_v1(block->get_thread_buffer, block->tls_provider);
  host.tracing_active = block->tracing_active;
  host.free = block->free;
  host.alloc = block->alloc;
  if (block->version >= kFirstVersionWithWriter) host.writer = block->writer;
}

void pelmar_register_v1(pelmar_thread_buffer_function getThreadBuffer, pelmar_tls_provider tlsProvider) {
  host.get_thread_buffer = getThreadBuffer;
  host.tls_provider = tlsProvider;
}

const pelmar_registration_block& pelmar_registration() { return host; }

bool pelmar_is_connected() { return host.get_thread_buffer || host.writer || threadLocalWay.index; }

pelmar_thread_log* pelmar_get_thread_log() {
  const KeepErrors keep;
  pelmar_thread_log* log = knownThreadLog();
  return log ? log : askHost();
}

pelmar_thread_log* pelmar_begin_record() {
  pelmar_thread_log* log = pelmar_get_thread_log();
  if (!log || log->busy) return nullptr;
  log->busy = 1;
  if (log->write > log->limit) log->end_mark = std::exchange(log->write, log->start);

  const uint64_t now = __builtin_ia32_rdtsc();
  const auto high = static_cast<uint32_t>(now >> 32);
  if (high != log->last_timestamp_high) {
    *log->write++ = std::exchange(log->last_timestamp_high, high);
    *log->write++ = PELMAR_RECORD_TIMESTAMP_CHANGE;
  }
  *log->write = static_cast<uint32_t>(now);
  return log;
}

void pelmar_log_record(const char* channel, const void* payload, uint32_t type, uint32_t value) {
  if (!pelmar_is_connected()) return;
  const KeepErrors keep;
  (host.writer ? host.writer : pelmar_write_record)(channel, payload, type, value);
}

void pelmar_write_record(const char* channel, const void* payload, uint32_t type, uint32_t value) {
  pelmar_thread_log* log = pelmar_begin_record();
  if (!log) return;
  RecordWriter record(*log);
  if (type == PELMAR_RECORD_RAW_INT_20 || type == PELMAR_RECORD_RAW_INT_21) {
    record.bytes(payload, sizeof(uint32_t));
    return record.finish(type);
  }

  const uint32_t nameBytes = record.text(channel ? channel : "", PELMAR_MAX_NAME_BYTES);
  if (type >= PELMAR_RECORD_INT32_6 && type <= PELMAR_RECORD_DOUBLE_17) {
    record.bytes(payload, type < PELMAR_RECORD_UINT64 ? sizeof(uint32_t) : sizeof(uint64_t));
    record.word(nameBytes);
  } else {
    const auto* text = static_cast<const char*>(payload);
    const uint32_t textBytes = text ? record.text(text, PELMAR_MAX_TEXT_BYTES) : 0;
    record.word(nameBytes | textBytes << 16);
    if (type == PELMAR_RECORD_SCOPE_ENTER || type == PELMAR_RECORD_SCOPE_EXIT) record.word(value);
  }
  record.finish(type);
}

[[gnu::noinline]] void pelmar_function_enter() {
  traceFunction(PELMAR_RECORD_FUNCTION_ENTER, __builtin_return_address(0));
}

[[gnu::noinline]] void pelmar_function_exit() {
  traceFunction(PELMAR_RECORD_FUNCTION_EXIT, __builtin_return_address(0));
}

void pelmar_function_exit_id(uint32_t id) { writeAddressRecord(PELMAR_RECORD_FUNCTION_EXIT, id); }

pelmar_host_string* pelmar_strdup_host(const char* text) {
  if (!text || !host.alloc) return nullptr;
  auto* holder = static_cast<pelmar_host_string*>(host.alloc(1, sizeof(pelmar_host_string)));
  if (!holder) return nullptr;
  *holder = {static_cast<char*>(host.alloc(std::strlen(text) + 1, 1)), nullptr};
  if (!holder->text) {
    pelmar_free_host_string(holder);
    return nullptr;
  }
  std::strcpy(holder->text, text);
  return holder;
}

void pelmar_free_host_string(pelmar_host_string* holder) {
  if (!holder || !host.free) return;
  if (holder->text) host.free(holder->text);
  host.free(holder);
}
