// How the C interface reaches the host, and how the support routines notice that it has not.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/memory.h"
#include "core/scoped.h"
#include "flash/flashdriver_server.h"
#include "flash/support/fdrv_einfo.h"

// These accept a null record.
inline bool hasFailed(const fdrv_einfo* einfo) { return einfo && einfo->id != EInfoRecord::kNoError; }
void setError(fdrv_einfo* einfo, int id, const char* text);
inline void clearError(fdrv_einfo* einfo) { setError(einfo, EInfoRecord::kNoError, ""); }

// The id of a failure that the host did not report itself.
constexpr int kSupportFailed = EInfoRecord::kAgentFailed;

// Notices the host calls since its construction that were not sent or got no reply. Most host functions have
// no error record, and the 0 that they then return looks like an answer.
class LostCallWatch : Pinned {
 public:
  LostCallWatch();

  bool sawLoss() const;

  // Makes a loss the error of `einfo`, and returns whether that now holds any error.
  bool report(fdrv_einfo* einfo) const;

  static void note(const STPStatus& status);

 private:
  const uint64_t _lossesBefore;
};

using HostSender = FlashDriver_server_Impl;

// Calls one of the send_ methods of the present server.
STPStatus tellHost(auto send, auto... fields) {
  STPStatus status{"there is no connection to a host", STPCode::WrongState};
  if (FlashDriver_Server* server = fdrv_server()) (server->*send)(fields..., /*retry=*/nullptr, &status);
  LostCallWatch::note(status);
  return status;
}

// The same for a function whose last field is its result.
template <typename Answer>
Answer askHost(auto send, auto... inputs) {
  Answer answer{};
  tellHost(send, inputs..., &answer);
  return answer;
}

uint64_t askHostForAddress(auto send, auto... inputs) {
  gadr address;
  gadr_set_invalid(&address);
  tellHost(send, inputs..., &address);
  return gadr_to_u64(&address);
}

// An array that travels to or from the host.
template <typename T>
class HostArray : Pinned {
 public:
  HostArray() = default;

  // A copy, because a caller's bytes need not be aligned.
  HostArray(const void* values, int count) {
    if (count > 0) _record = {count, static_cast<T*>(gen_memdup(values, count * sizeof(T)))};
  }

  ~HostArray() { _record.free(); }

  ArrayRecord<T>* record() { return &_record; }

  // Returns the number of values stored.
  int copyTo(void* buffer, int capacity) const {
    const int count = std::clamp(capacity, 0, _record.count);
    std::copy_n(_record.data, count, static_cast<T*>(buffer));
    return count;
  }

 private:
  ArrayRecord<T> _record;
};
