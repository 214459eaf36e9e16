#include "stp_transport/transport/call_context.h"

#include <vector>

#include "core/exit.h"
#include "stp_transport/transport/stp_transport.h"

namespace {

int32_t depthOfMessages = 0;
int32_t inSendCount = 0;
int32_t exclusiveWaitCount = 0;

// The context while no chain has been entered, and the number of the last chain opened.
constinit STPCallContext outermost;
uint16_t lastSequence = 0;

struct ContextStack : std::vector<STPCallContext> {};

ContextStack& contexts() { return processWide<ContextStack>(); }

}  // namespace

void incrementMessageDepth() {
  if (depthOfMessages < 0) {
    gen_message_exit(kFailureExitCode, "Incrementing with negative message depth! %d", depthOfMessages);
  }
  ++depthOfMessages;
}

void decrementMessageDepth() {
  if (--depthOfMessages < 0) {
    gen_message_exit(kFailureExitCode, "Decrement with negative message depth! %d", depthOfMessages);
  }
}

int32_t messageDepth() { return depthOfMessages; }

bool isInMessage() { return depthOfMessages > 0; }

void pushCallContext(int32_t callContext, int32_t depth, int32_t flags) {
  contexts().push_back({.nodeId = static_cast<uint16_t>(callContext >> 16),
                        .sequence = static_cast<uint16_t>(callContext),
                        .depth = depth,
                        .flags = flags});
}

void popCallContext() {
  if (!hasCallContext()) return;
  contexts().pop_back();
  if (!hasCallContext()) outermost.sequence = 0;
}

bool hasCallContext() { return !contexts().empty(); }

void clearCallContexts() { contexts() = ContextStack(); }

STPCallContext currentContext() { return hasCallContext() ? contexts().back() : outermost; }

STPCallContext contextForRequest() {
  if (!hasCallContext()) {
    if (++lastSequence == 0) lastSequence = 1;
    outermost.sequence = lastSequence;
  }
  return currentContext();
}

void setNodeId(uint16_t id) { outermost.nodeId = id; }

void enterCall(const STPPacketHeader& header) {
  incrementMessageDepth();
  pushCallContext(header.callContext, header.depth, header.flags);
}

void leaveCall() {
  popCallContext();
  decrementMessageDepth();
}

InSendScope::InSendScope() { ++inSendCount; }

InSendScope::~InSendScope() { --inSendCount; }

bool isInSend() { return inSendCount > 0; }

ExclusiveWaitScope::ExclusiveWaitScope(bool active) : _active(active) {
  if (_active) ++exclusiveWaitCount;
}

ExclusiveWaitScope::~ExclusiveWaitScope() {
  if (_active) --exclusiveWaitCount;
}

bool isInExclusiveWait() { return exclusiveWaitCount > 0; }

MessageDepthGuard::MessageDepthGuard(bool active, STPTransport* transport)
    : _raised(active && STPTransport::anyExists()), _transport(transport) {
  if (_raised) incrementMessageDepth();
}

MessageDepthGuard::~MessageDepthGuard() {
  if (_raised) decrementMessageDepth();
}
