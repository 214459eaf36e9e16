// The base of every protocol endpoint. It binds a protocol to a transport under a pair of endpoint numbers,
// negotiates the message ids with the peer, checks and logs what is sent, and delivers what arrives to the
// derived class's handlers. A derived class sends through STPSend (stp_send.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/scoped.h"
#include "libcxxutil/containers/ref_counted.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "libcxxutil/containers/ut_string.h"
#include "libcxxutil/events/retry_handler.h"
#include "stp_transport/endpoint/stp_log.h"
#include "stp_transport/endpoint/stp_protocol.h"
#include "stp_transport/transport/stp_transport.h"
#include "stp_transport/wire/stp_message.h"

class STPSpecClass_HandleMessages;

class STPSpecClass : public RefCounted {
 public:
  int32_t getNumRefs() const { return refCount(); }

  // Leaves the present transport and listens on this one, which may be null. An endpoint number of 0 stands
  // for the default. `traceId` is the value of the endpoint's direction records in the event log.
  void setTransport(STPTransport* transport, int32_t localRN, int32_t remoteRN, int32_t traceId);
  void setTraceId(int32_t traceId) { _traceId = traceId; }

  STPTransport* transport() const { return _transport.get(); }
  int32_t localRN() const { return _localRN; }
  int32_t remoteRN() const { return _remoteRN; }
  const char* groupName() const { return _protocol.groupName; }
  const char* displayName() const { return _displayName.chars(); }

  // The number of deliveries and waiting sends in progress.
  int32_t callDepth() const { return _callDepth; }

  // The handler of the sends that bring none. The endpoint owns it; until one is set it is an
  // STPRetryHandler without a time limit on the present transport.
  virtual void setRetryHandler(RetryHandler* rt);
  virtual RetryHandler* retryHandler() { return _retryHandler.get(); }

  // A log stays the caller's. For setLog null means the built-in one; for the other two, no logging.
  void setLog(STPLog* log);
  void setSendLog(STPLog* log) { _sendLog = log; }
  void setReceiveLog(STPLog* log) { _receiveLog = log; }
  void setLogsGrowable(bool growable);
  STPLog* sendLog() const { return _sendLog; }
  STPLog* receiveLog() const { return _receiveLog; }

  // Takes both directions down, and runs connectionDown() unless they were down already.
  void markConnectionDown();
  void setSendingDown() { _sendingUp = false; }
  void setReceivingDown() { _receivingUp = false; }
  bool isSendingDown() const { return !_sendingUp; }
  bool isReceivingDown() const { return !_receivingUp; }
  bool isConnectionDown() const { return !_sendingUp && !_receivingUp; }

  // Held messages keep the endpoint alive until they are delivered. This gives them up instead.
  void discardHeldMessages();

  // Negotiation. Without `retry` a wait has no time limit.

  // Sends this side's tables and waits for the peer's.
  void negotiate(RetryHandler* retry, STPStatus* status);

  // The two halves of that. Unless `waiting`, the message is only queued.
  void sendNegotiate(bool waiting, RetryHandler* retry, STPStatus* status);
  void awaitTags(RetryHandler* retry, STPStatus* status);

  // For a peer that is known to have the same tables: no message is exchanged.
  void assumeNegotiated();
  void negotiateLocal(RetryHandler*) { assumeNegotiated(); }

  bool isNegotiated() const { return _negotiated; }
  const char* peerName() const { return _peerName.chars(); }
  const char* peerVstamp() const { return _peerVstamp.chars(); }
  int32_t peerFlags() const { return _peerFlags; }

  // Fetches the peer's schemas into the `fmt` of the entries that findSendEntry gives.
  void requestInterface(RetryHandler* retry, STPStatus* status);
  bool interfaceReceived() const { return _interfaceReceived; }

  // Queues a synchronisation marker and waits for the peer's.
  void synchronize(RetryHandler* retry, STPStatus* status);

  // The tables. The look-ups give STP_NO_ID, "" or null for what is not there.

  std::span<const char* const> tagNames() const { return _protocol.tagNames; }
  int32_t receiveCount() const { return static_cast<int32_t>(_protocol.receiveTable.size()); }
  int32_t receiveMessageId(std::string_view name) const;
  const char* receiveMessageName(int32_t id) const;
  int32_t sendMessageId(const char* name) const;

  // Also finds the messages that only the peer knows. Such an entry lives until a negotiation lacks it.
  const STPMessageDescriptor* findSendEntry(const char* name) const;
  const STPMessageDescriptor* findSendEntry(std::string_view name) const;

  // These take an index into the protocol's table. After negotiation a send entry has the peer's id and
  // flags.
  const STPMessageDescriptor& sendEntry(size_t index) const { return _sendTable[index].descriptor; }
  const char* sendTraceName(size_t index) const { return _sendTraceNames[index].chars(); }
  const char* receiveTraceName(size_t index) const { return _receiveTraceNames[index].chars(); }
  int32_t peerTag(size_t index) const { return _tagMap[index]; }

  // The steps of a send.

  // Returns false, with the reason in `status` and the log, when the message cannot be sent. Otherwise a
  // "SEND: " line is open for the caller to end, a null *pRt has become the endpoint's handler, and endSend
  // must follow.
  bool beginSend(const STPMessageDescriptor& entry, bool waiting, RetryHandler** pRt,
                 RetryCondition* condition, STPStatus* status);

  // Logs a tag of 0 as a failure, and returns whether it was anything else.
  bool endSend(const STPMessageDescriptor& entry, bool waiting, RetryHandler* retry,
               RetryCondition* condition, int32_t tag);

  void logDirection(bool sending) const;

  // Lets any process take the foreground window. Returns how often that has failed so far.
  static int32_t allowForeground();

  // Runs the message's handler and sends the reply. Returns false when the message has to be held.
  bool deliver(STPMessage& message, int32_t type, int32_t id);

 protected:
  // The texts and tables of `protocol` must outlive the endpoint.
  explicit STPSpecClass(const STPProtocol& protocol = {});
  ~STPSpecClass() override;

  virtual int32_t defaultLocalRN() const = 0;
  virtual int32_t defaultRemoteRN() const = 0;
  virtual void connectionDown() {}

  // Called around each of the three handlers below.
  virtual void enterHandler() {}
  virtual void leaveHandler() {}

  // `reply` is null when the sender wants none. `id` is the peer's word, and may lie outside the table.
  virtual void handleAsciiMessage(STPMessage& message, STPMessage* reply, int32_t id);
  virtual void handleBinaryMessage(STPMessage& message, STPMessage* reply, int32_t id);
  virtual uint8_t handleCommand(STPMessage& message, STPMessage* reply, int32_t id, int32_t action);

  // One whole line in the log of that direction, if there is one.
  void logLine(bool sending, const char* format, ...) const;

 private:
  friend class STPSend;

  // A message that the peer receives, with those of the descriptor's texts that came from the peer.
  struct PeerMessage {
    STPMessageDescriptor descriptor;
    UTString name;
    UTString fmt;
  };

  using PeerMessages = std::map<std::string_view, PeerMessage>;

  static constexpr STPStatus kNoTransport{"Attempted send on NULL transport.", STPCode::WrongState};

  STPStatus checkSend(const STPMessageDescriptor& entry) const;
  STPLog* sendLogFor(const STPMessageDescriptor& entry) const;
  size_t sendIndexOf(std::string_view name) const;  // the table's size when there is none

  const STPMessageDescriptor* receiveEntry(int32_t type, int32_t id) const;
  void note(const char* format, const STPMessageDescriptor* entry, const STPMessage& message) const;
  void hold(STPMessage& message, const STPMessageDescriptor* entry);
  void finishDelayed(const STPMessage& message, const STPMessageDescriptor* entry);
  void handleAndReply(STPMessage& message, int32_t type, int32_t id);
  void runHandler(STPMessage& message, STPMessage* reply, int32_t type, int32_t id);
  void runCommand(STPMessage& message, STPMessage* reply, int32_t id);

  STPMessage newControlMessage(stp_control_id id, int32_t flags) const;
  void handleControlMessage(STPMessage& message, STPMessage* reply, int32_t id);
  void handleNegotiate(STPMessage& message);
  void mergeTags(STPMessage& message);
  void mergeMessages(STPMessage& message);
  STPMessageDescriptor& unknownMessage(std::string_view name, PeerMessages& earlier);
  void takeSchema(STPMessage& reply);
  void handleInterfaceRequest(STPMessage* reply);
  void handleSync();
  STPStatus awaitFlag(STPTransport& transport, const bool& flag, RetryHandler* retry);

  const STPProtocol _protocol;

  RefPtr<STPTransport> _transport;
  std::unique_ptr<STPSpecClass_HandleMessages> _listener;
  int32_t _localRN = 0;
  int32_t _remoteRN = 0;
  bool _sendingUp = true;
  bool _receivingUp = true;
  int32_t _callDepth = 0;
  int32_t _delayedCount = 0;
  RefPtr<STPSpecClass> _heldMessagesReference;
  std::unique_ptr<RetryHandler> _retryHandler;
  bool _retryHandlerExplicit = false;
  MarshalBuffer _spareBuffer;  // of the last large request, for the next one

  UTString _displayName;
  int32_t _traceId = 0;
  std::vector<UTString> _receiveTraceNames;
  std::vector<UTString> _sendTraceNames;
  STPLog _builtinLog;
  STPLog* _sendLog = &_builtinLog;
  STPLog* _receiveLog = &_builtinLog;

  bool _negotiated = false;
  bool _interfaceReceived = false;
  bool _syncPending = false;
  UTString _peerName;
  UTString _peerVstamp;
  int32_t _peerFlags = 0;
  std::vector<int32_t> _tagMap;
  std::vector<PeerMessage> _sendTable;
  PeerMessages _unknownMessages;
};
