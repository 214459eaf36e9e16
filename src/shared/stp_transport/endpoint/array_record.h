// A counted list as a record with the fields "count" and "data". Its elements are unsigned numbers or, in a
// binary body, also texts or records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "stp_transport/endpoint/binary_fields.h"

// A plain pair that can be copied freely: its holder calls free(), unless `data` is only borrowed. Decoding
// allocates through the hooks, and only the elements that are really there, whatever the peer's counts say.
template <typename T>
struct ArrayRecord {
  int32_t count = 0;
  T* data = nullptr;

  std::span<const T> elements() const { return {data, data && count > 0 ? static_cast<size_t>(count) : 0}; }

  void init() { *this = {}; }

  void free() {
    for (T& element : std::span(data, elements().size())) {
      freeField(element);
      std::destroy_at(&element);
    }
    gen_alloc_hooks.free(data);
    init();
  }

  void print(STPLog& log) const {
    RecordLogger visit(log);
    visit("count", count);
    visit("data", elements());
  }

  void encode(STPMessage& message) const {
    message.putNamedHex("count", count);
    message.beginNamedArray("data", count);
    message.putHexElements(elements());
    message.endArray();
  }

  void decode(STPMessage& message) {
    message.getNamedInt("count");
    const AsciiArray array(message, "data");
    data = message.getIntElements<T>(array.claimedCount(), &count);
  }

  // Numbers are one counted array. Other elements are a field each, behind a second count.
  void encode(BinaryFieldWriter& writer) const {
    const auto present = static_cast<int32_t>(elements().size());
    writer("count", present);
    if constexpr (NumberField<T>) {
      writer.putCountedArray(writer.ownId("data"), data, present, sizeof(T));
    } else {
      writer("count", present);
      for (const T& element : elements()) writer("data", element);
    }
  }

  void decode(BinaryFieldReader& reader) {
    reader("count", count);
    if constexpr (NumberField<T>) {
      data = static_cast<T*>(reader.getCountedArray(reader.peerId("data"), &count, sizeof(T)));
    } else {
      // Both sides use their own ids for the second count and the elements.
      const int32_t dataId = reader.ownId("data");
      reader.read(reader.ownId("count"), count);
      count = std::clamp(count, 0, reader.countFields(dataId));
      data = gen_alloc_array<T>(count);
      for (T& element : std::span(data, count)) {
        reader.read(dataId, *std::construct_at(&element));
        reader.searchOnFromCursor();
      }
    }
  }
};
