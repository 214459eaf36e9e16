// An endpoint's life, its names and tables, and the checks of a send.
#include "stp_transport/endpoint/stp_specclass.h"

#include <algorithm>
#include <cstdarg>

#include "core/assertions.h"
#include "core/event_log.h"
#include "stp_transport/endpoint/foreground.h"
#include "stp_transport/endpoint/message_listener.h"
#include "stp_transport/transport/stp_retry_handler.h"

namespace {

using Table = std::span<const STPMessageDescriptor>;

const char* groupOf(const STPProtocol& protocol) {
  return protocol.groupName ? protocol.groupName : "UnknownGroupName";
}

// Formats `format` with the arguments and then each message's name.
template <typename... Arguments>
std::vector<UTString> traceNames(Table table, const char* format, Arguments... arguments) {
  std::vector<UTString> names(table.size());
  for (size_t i = 0; i < table.size(); ++i) names[i].format(format, arguments..., table[i].name);
  return names;
}

}  // namespace

// The trace names show question marks for the endpoint numbers until setTransport supplies them,
// and each tag starts out without a counterpart at the peer.
STPSpecClass::STPSpecClass(const STPProtocol& protocol)
    : _protocol(protocol),
      _retryHandler(std::make_unique<STPRetryHandler>()),
      _receiveTraceNames(traceNames(protocol.receiveTable, "%s[?,?]::msg_%s", groupOf(protocol))),
      _sendTraceNames(traceNames(protocol.sendTable, "%s[?,?]::send_%s", groupOf(protocol))),
      _tagMap(protocol.tagNames.size(), STP_NO_ID) {
  _displayName.format("Uninitialized STPSpecClass: 0x%I64x", reinterpret_cast<uint64_t>(this));
  // The endpoint keeps its own copy of the send table because negotiation changes ids and flags,
  // while the protocol's data is constant.
  _sendTable.reserve(protocol.sendTable.size());
  for (const STPMessageDescriptor& entry : protocol.sendTable) _sendTable.push_back({entry, {}, {}});
}

STPSpecClass::~STPSpecClass() { GEN_ASSERT_AS(refCount() == 0, "refCount == 0"); }

// Rebuilds all that depends on the transport or the numbers: listener, names and default retry
// handler. The reference moved into keepAlive lasts until the method returns. If it is the last
// one, dropping it sooner would destroy the endpoint while its members are still in use.
void STPSpecClass::setTransport(STPTransport* transport, int32_t localRN, int32_t remoteRN, int32_t traceId) {
  // The messages held so far may never come back to this endpoint, so they no longer keep it alive.
  const RefPtr<STPSpecClass> keepAlive = std::move(_heldMessagesReference);
  _delayedCount = 0;

  // The old listener goes while the endpoint still holds the transport and numbers it was made
  // with.
  _listener.reset();
  _transport = RefPtr<STPTransport>(transport);
  _localRN = localRN != 0 ? localRN : defaultLocalRN();
  _remoteRN = remoteRN != 0 ? remoteRN : defaultRemoteRN();
  _traceId = traceId;
  // The new listener receives the endpoint itself, so the transport and numbers have to be in
  // place first.
  if (transport) _listener = std::make_unique<STPSpecClass_HandleMessages>(*this);

  const char* group = groupOf(_protocol);
  _displayName.format("STP__%s [%d,%d]", group, _localRN, _remoteRN);
  // For group "G", numbers 3 and 4 and a message "ping" this gives "G[3,4]::msg_ping". Pointers
  // obtained earlier from receiveTraceName or sendTraceName must not be used after this.
  _receiveTraceNames = traceNames(_protocol.receiveTable, "%s[%d,%d]::msg_%s", group, _localRN, _remoteRN);
  _sendTraceNames = traceNames(_protocol.sendTable, "%s[%d,%d]::send_%s", group, _localRN, _remoteRN);

  // The default handler is tied to one transport and is replaced with it; a handler given to
  // setRetryHandler stays.
  if (!_retryHandlerExplicit) _retryHandler = std::make_unique<STPRetryHandler>(transport);
}

void STPSpecClass::setRetryHandler(RetryHandler* rt) {
  GEN_ASSERT_AS(rt, "rt != NULL");
  // Resetting a unique_ptr to the pointer it already holds would delete the handler and keep the
  // dangling pointer. Passing the present default is therefore allowed, and makes it permanent.
  if (rt != _retryHandler.get()) _retryHandler.reset(rt);
  _retryHandlerExplicit = true;
}

void STPSpecClass::setLog(STPLog* log) { _sendLog = _receiveLog = log ? log : &_builtinLog; }

void STPSpecClass::setLogsGrowable(bool growable) {
  if (_sendLog) _sendLog->setGrowable(growable);
  if (_receiveLog) _receiveLog->setGrowable(growable);
}

// The line ends when `line` goes out of scope, after the text is in. No other line may be open in
// the same log, or logStart discards what that one has gathered.
void STPSpecClass::logLine(bool sending, const char* format, ...) const {
  STPLog* log = sending ? _sendLog : _receiveLog;
  if (!log) return;
  const STPLogLine line(*log, this, sending);
  va_list args;
  va_start(args, format);
  log->vprintf(format, args);
  va_end(args);
}

// The record's value is 0 for sending and 1 for receiving.
void STPSpecClass::logDirection(bool sending) const { PELMAR_LogRawInt(_traceId, !sending); }

void STPSpecClass::markConnectionDown() {
  if (isConnectionDown()) return;
  // Both flags fall before the hook runs, so a call to markConnectionDown from within
  // connectionDown returns at once.
  _sendingUp = _receivingUp = false;
  connectionDown();
}

int32_t STPSpecClass::allowForeground() {
  // The count is shared by all endpoints of the process.
  static int32_t failures = 0;
  if (!os_allow_any_foreground_window()) ++failures;
  return failures;
}

int32_t STPSpecClass::receiveMessageId(std::string_view name) const {
  for (const STPMessageDescriptor& entry : _protocol.receiveTable) {
    if (entry.name == name) return entry.id;
  }
  return STP_NO_ID;
}

const char* STPSpecClass::receiveMessageName(int32_t id) const {
  // Ids can come from the peer, so the range is checked before the id serves as an index.
  return id >= 0 && id < receiveCount() ? _protocol.receiveTable[id].name : "";
}

size_t STPSpecClass::sendIndexOf(std::string_view name) const {
  const auto isNamed = [name](const PeerMessage& entry) { return entry.descriptor.name == name; };
  return std::ranges::find_if(_sendTable, isNamed) - _sendTable.begin();
}

int32_t STPSpecClass::sendMessageId(const char* name) const {
  const size_t index = name ? sendIndexOf(name) : _sendTable.size();
  // STP_NO_ID can also come from an entry that exists but has no id at the peer.
  return index < _sendTable.size() ? sendEntry(index).id : STP_NO_ID;
}

const STPMessageDescriptor* STPSpecClass::findSendEntry(const char* name) const {
  // A string_view must not be built from a null pointer, so null is sorted out here.
  return name ? findSendEntry(std::string_view(name)) : nullptr;
}

const STPMessageDescriptor* STPSpecClass::findSendEntry(std::string_view name) const {
  if (const size_t index = sendIndexOf(name); index < _sendTable.size()) return &sendEntry(index);
  const auto found = _unknownMessages.find(name);
  return found != _unknownMessages.end() ? &found->second.descriptor : nullptr;
}

// The first obstacle found is the one reported. The null test has to come before the transport is
// asked whether it is closed.
STPStatus STPSpecClass::checkSend(const STPMessageDescriptor& entry) const {
  if (!_transport) return kNoTransport;
  if (!_negotiated) return {"Attempted send before negotiation is complete.", STPCode::WrongState};
  // A one-way message needs only the sending direction, while one that expects a reply needs both.
  if (!_sendingUp || ((entry.flags & STPMessageDescriptor::kExpectsReply) && !_receivingUp)) {
    return {"[send]: virtual connection is down", STPCode::Failed};
  }
  if (_transport->isClosed()) return {"[send]: physical connection is down", STPCode::Closed};
  // Without an id the message can still go out if the peer looks messages up by name.
  if (entry.id == STP_NO_ID && !(_peerFlags & STPProtocol::kAcceptsMessagesByName)) {
    return {"[send]: sending a message the other side does not support", STPCode::Unsupported};
  }
  return {};
}

STPLog* STPSpecClass::sendLogFor(const STPMessageDescriptor& entry) const {
  return entry.flags & STPMessageDescriptor::kNotLogged ? nullptr : _sendLog;
}

bool STPSpecClass::beginSend(const STPMessageDescriptor& entry, bool waiting, RetryHandler** pRt,
                             RetryCondition* condition, STPStatus* status) {
  const STPStatus verdict = checkSend(entry);
  verdict.copyTo(status);
  STPLog* log = sendLogFor(entry);
  if (!verdict.ok()) {
    if (log) logLine(/*sending=*/true, "SEND FAILED: %s (%s)\n", entry.name, verdict.message);
    return false;
  }
  if (log) {
    log->logStart(this, /*sending=*/true);
    for (const char* piece : {"SEND: ", entry.name, ": "}) log->append(piece);
  }
  logDirection(/*sending=*/true);

  if (pRt && !*pRt) {
    *pRt = retryHandler();
    GEN_ASSERT_AS(*pRt, "*pRt != NULL");
  }
  // A send that does not wait installs no condition and leaves the depth alone; endSend skips the
  // same two steps for it.
  if (!waiting) return true;
  if (condition) {
    GEN_ASSERT_AS(pRt, "(pRt != NULL) && (*pRt != NULL)");
    (*pRt)->installCondition(condition);
  }
  ++_callDepth;
  return true;
}

// Undoes beginSend, so `waiting` and `condition` must be the same as there, and `retry` the
// handler in which the condition was installed.
bool STPSpecClass::endSend(const STPMessageDescriptor& entry, bool waiting, RetryHandler* retry,
                           RetryCondition* condition, int32_t tag) {
  if (tag == 0 && sendLogFor(entry)) {
    // The "SEND: " line must have been ended by now, since logLine starts one of its own.
    logLine(/*sending=*/true, "\tFAILED TO SEND: %s, transport indicates error", entry.name);
  }
  if (waiting) {
    --_callDepth;
    if (condition) retry->uninstallCondition(condition);
  }
  return tag != 0;
}
