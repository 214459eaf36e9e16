#include "libcxxutil/process/output_reader.h"

namespace {

constexpr size_t kReadBytes = 8192;

}  // namespace

void OutputReader::attach(UTPipeStream* pipe) {
  _transfer.reset();
  if (pipe) _transfer.emplace(*pipe);
}

void* OutputReader::read() {
  if (!isOpen()) return nullptr;
  if (!_area) _area.reset(gen_alloc_array<char>(kReadBytes));
  if (!_transfer->isPending()) _transfer->startRead({_area.get(), kReadBytes});
  return _transfer->isPending() ? _transfer->event() : nullptr;
}
