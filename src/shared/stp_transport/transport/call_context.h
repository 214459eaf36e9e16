// The process-wide record of the sends, waits and deliveries that are in progress. It decides which
// messages may be delivered inside them (STPTransport::isDeliverable).
#pragma once

#include <cstdint>

#include "core/scoped.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "stp_transport/wire/stp_packet.h"

class STPTransport;

// A call chain is a request and all that is sent while it is handled, across processes.
struct STPCallContext {
  uint16_t nodeId = 0;    // the process that opened the chain
  uint16_t sequence = 0;  // its number for the chain; 0 is none
  int32_t depth = 0;
  int32_t flags = 0;

  // The `callContext` word of a packet header.
  int32_t chain() const { return static_cast<int32_t>(uint32_t{nodeId} << 16 | sequence); }
};

// The number of deliveries and of requests that wait for their reply. Going below 0 ends the process.
void incrementMessageDepth();
void decrementMessageDepth();
int32_t messageDepth();
bool isInMessage();

// The stack of the chains entered. Popping an empty one does nothing.
void pushCallContext(int32_t callContext, int32_t depth, int32_t flags);
void popCallContext();
bool hasCallContext();
void clearCallContexts();

// The innermost chain. Outside all chains contextForRequest opens a new one.
STPCallContext currentContext();
STPCallContext contextForRequest();

// Sets the number under which this process opens chains.
void setNodeId(uint16_t id);

// Raise the depth and push the message's context, and undo both.
void enterCall(const STPPacketHeader& header);
void leaveCall();

class CallScope : Pinned {
 public:
  explicit CallScope(const STPPacketHeader& header) { enterCall(header); }
  ~CallScope() { leaveCall(); }
};

// Marks a socket send, inside which nothing is delivered.
class InSendScope : Pinned {
 public:
  InSendScope();
  ~InSendScope();
};
bool isInSend();

// Marks, when `active`, a wait inside which only messages of the waiting chain are delivered.
class ExclusiveWaitScope : Pinned {
 public:
  explicit ExclusiveWaitScope(bool active);
  ~ExclusiveWaitScope();

 private:
  const bool _active;
};
bool isInExclusiveWait();

// Raises the message depth while it lives, if `active` and any transport exists. A transport that is given
// is kept alive as long.
class MessageDepthGuard : Pinned {
 public:
  explicit MessageDepthGuard(bool active = true, STPTransport* transport = nullptr);
  ~MessageDepthGuard();

 private:
  const bool _raised;
  const RefPtr<STPTransport> _transport;
};
