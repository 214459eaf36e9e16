#pragma once

#include <optional>
#include <string_view>

#include "core/memory.h"
#include "libcxxutil/process/pipe_transfer.h"

// Reads one output of a child, piece by piece and without ever blocking.
class OutputReader {
 public:
  // Null, as at first, stands for an output that is closed.
  void attach(UTPipeStream* pipe);

  bool isOpen() const { return _transfer && _transfer->isOpen(); }

  // Sees that a read is outstanding and returns the event that tells of its end; null once closed.
  void* read();

  // What the read has brought, valid until the next one. poll leaves a read that has not ended as it is.
  std::string_view poll() { return {_area.get(), _transfer ? _transfer->poll() : 0}; }
  std::string_view cancel() { return {_area.get(), _transfer ? _transfer->cancel() : 0}; }

 private:
  GenPtr<char> _area;
  std::optional<PipeTransfer> _transfer;  // behind the area, so that a read ends before that is freed
};
