#pragma once

#include "libcxxutil/containers/ref_ptr.h"
#include "stp_transport/transport/stp_transport.h"

inline RefPtr<STPTransport> newTransport(int32_t initialSize = STPTransport::kDefaultBufferBytes) {
  return RefPtr<STPTransport>::adopt(new STPTransport(initialSize));
}

// Two transports in direct mode. What one sends, the other has handled when the call returns.
struct TransportPair {
  TransportPair() {
    readFrom(*first, *second);
    readFrom(*second, *first);
  }

  static void readFrom(STPTransport& reader, STPTransport& writer) {
    int32_t *offset, *length, *capacity, id;
    char** data;
    DirectNotifyFunction notify;
    writer.getOutputBufferFields(&offset, &length, &capacity, &data);
    writer.getDirectNotify(&notify, &id);
    reader.setDirectConnection(offset, length, capacity, data, notify, id);
  }

  RefPtr<STPTransport> first = newTransport();
  RefPtr<STPTransport> second = newTransport();
};
