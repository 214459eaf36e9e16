// One end of a connection: it queues outgoing packets, cuts incoming ones out of the byte stream and hands
// them to listeners. The bytes travel over a TCP socket or, in direct mode, are copied straight out of the
// buffer of a peer in the same process.
//
// One thread drives all transports, and calls nest: whatever reads, waits or notifies the peer may run
// handlers, which may send, wait, close or release in turn. An operation with a `status` parameter leaves
// its result in getStatus() and copies it to `status` when that is not null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "libcxxutil/containers/list.h"
#include "libcxxutil/containers/ref_counted.h"
#include "libcxxutil/events/retry_handler.h"
#include "stp_transport/transport/byte_queue.h"
#include "stp_transport/transport/reply_queue.h"
#include "stp_transport/transport/response_listener.h"
#include "stp_transport/transport/socket_calls.h"
#include "stp_transport/wire/stp_message.h"
#include "stp_transport/wire/stp_status.h"
#include "system/platform/socket_layer.h"

class STPTransport;

// Tells the reader of a direct connection that bytes wait for it.
using DirectNotifyFunction = void (*)(int32_t argument);

// The notify function of this library's transports: runs handleRead on the one with that id, if any.
void stpDirectNotify(int32_t id);

class ForwardingResolver {
 public:
  // The transport that packets for the endpoint `dstRN` are passed on to; null to dispatch them here.
  virtual STPTransport* resolveTarget(int32_t dstRN) = 0;

 protected:
  ~ForwardingResolver() = default;
};

class STPTransport : public RefCounted {
 public:
  static constexpr int32_t kDefaultBufferBytes = 0x8000;

  // The longest that one step of a wait blocks.
  static constexpr int32_t kWaitStepMs = 10000;

  explicit STPTransport(int32_t initialSize = kDefaultBufferBytes);

  int32_t getRefCount() const { return refCount(); }

  // Whether this library has any transport at present.
  static bool anyExists();

  const STPStatus& getStatus() const { return _status; }
  void resetStatus() { _status = {}; }

  bool isConnected() const { return _connected; }
  bool isListening() const { return _listening; }
  bool isClosed() const { return !_connected && !_listening; }
  bool isDirect() const { return _direct.peerWriteLength != nullptr; }

  // The connected socket, else the listen socket, else kNoSocket.
  SocketHandle getFD() const;

  bool wantsRead() const;
  bool wantsWrite() const { return !isDirect() && hasPendingOutput(); }
  bool hasPendingOutput() const { return _connected && !_output.empty(); }

  // Whether processIncoming has something to do without any new bytes.
  bool hasDeliverableInput() const;

  // The type and id of the last message queued; false when there was none.
  bool getLastSent(int32_t* type, int32_t* id) const;

  // Ends the connection or the listening, and drops the buffered bytes and the queued replies. A direct
  // peer's fields and notify function are forgotten. The transport can then be connected again.
  void close(STPStatus* status = nullptr);

  // Direct mode.

  // Connects to the peer whose write buffer has these fields. They must stay valid until close().
  // `notify` may be null, and the capacity is never read. False when another address is null.
  bool setDirectConnection(int32_t* peerWriteOffset, int32_t* peerWriteLength, int32_t* peerWriteCapacity,
                           char** peerWriteData, DirectNotifyFunction notify, int32_t notifyArg);

  // What the peer passes to its own setDirectConnection.
  void getOutputBufferFields(int32_t** offset, int32_t** length, int32_t** capacity, char*** data);
  bool getDirectNotify(DirectNotifyFunction* notify, int32_t* id) const;

  // Two transports that read each other's output when they are serviced; neither notifies the other.
  static void makeDirectPair(STPTransport** first, STPTransport** second);
  static void wireDirectPair(STPTransport* first, STPTransport* second);

  // Sending. The functions that queue a message copy it and return its tag, or 0 on failure.

  // A request continues the present call chain, or opens a new one.
  static STPMessage newRequestMessage(int32_t srcRN, int32_t dstRN, int32_t type, int32_t id, int32_t flags);
  static STPMessage newReplyMessage(int32_t srcRN, int32_t dstRN, int32_t replyTo, int32_t flags);

  // Only queues; a direct peer is not notified.
  int32_t enqueueMessage(STPMessage& message);

  // Queues, and waits until the socket has taken all output or notifies the direct peer. Unless the message
  // is one-way or the result is 0, the caller is now inside the message's call chain and must call
  // awaitResponse, which leaves it. Without `retry` a wait has no time limit.
  int32_t sendMessage(STPMessage& message, RetryHandler* retry, STPStatus* status);

  // Queues, and tries the socket up to `tries` times or notifies the direct peer.
  int32_t sendMessageNoWait(STPMessage& message, int tries, STPStatus* status);

  // Returns the reply to `tag`, or null with `status` set when the wait fails.
  // Other messages are delivered meanwhile, so handlers may run inside this call.
  std::unique_ptr<STPMessage> awaitResponse(int32_t tag, RetryHandler* retry, RetryCondition* condition,
                                            STPStatus* status);

  // Removes the queued reply to `tag`; null when there is none.
  std::unique_ptr<STPMessage> takeReply(int32_t tag) { return _replyQueue.take(tag); }

  // Sync markers. takeSync consumes one that has arrived; awaitSync sends one and waits for the peer's.
  int32_t sendSync(int32_t srcRN, int32_t dstRN);
  bool takeSync(int32_t srcRN, int32_t dstRN);
  void awaitSync(int32_t srcRN, int32_t dstRN, RetryHandler* retry, STPStatus* status);

  // Receiving.

  void addMessageListener(int32_t srcRN, int32_t dstRN, ResponseListener* listener, int32_t type);
  void removeMessageListener(ResponseListener* listener);

  // Takes the bytes that have arrived, without waiting, and runs processIncoming.
  void handleRead(STPStatus* status = nullptr);

  // Dispatches the held messages that have become deliverable, then each complete packet.
  void processIncoming(STPStatus* status = nullptr);

  // Hands a message to its listeners, or queues it as a reply or as unsolicited.
  void dispatchMessage(STPMessage&& message);

  // Dispatches again the first message of this kind that had found no listener; false when there is none.
  bool takeQueuedMessage(int32_t srcRN, int32_t dstRN, int32_t type);

  // Whether a handler may get the message now, in the midst of the present sends, waits and deliveries.
  bool isDeliverable(const STPMessage& message) const;
  bool hasDeferredMessages() const { return !_deferredList.empty(); }
  void discardDeferredMessages(int32_t srcRN, int32_t dstRN);

  // Also tells every listener, so that no endpoint lives on for the sake of a held message.
  void discardAllDeferredMessages();

  // One pass of reading and writing. On a socket it waits up to `milliseconds` for either to be possible.
  void serviceOnce(int32_t milliseconds, STPStatus* status = nullptr);

  // One step of a wait: the handler's own, or without one a serviceOnce.
  void waitStep(RetryHandler* retry);

  // Sockets. The functions that make one return 0 on failure, but acceptClient returns kNoSocket.

  void connect(const char* host, int port, STPStatus* status);
  static SocketHandle connectToServer(const char* host, int port, STPStatus* status);

  // The second form listens on a port that the system chooses, and stores it.
  static SocketHandle getListenSocket(int port, STPStatus* status, bool loopbackOnly);
  static SocketHandle getListenSocket(int* port, STPStatus* status, bool loopbackOnly);
  static SocketHandle acceptClient(SocketHandle listenSocket, bool closeListen, STPStatus* status);
  static void closeListenSocket(SocketHandle listenSocket, STPStatus* status);
  static void closeSocket(SocketHandle socket, bool withoutShutdown);

  // These wait for one client. listen and listenAndServe listen on all interfaces.
  void listen(int port, RetryHandler* retry, STPStatus* status);
  void listenOnFD(SocketHandle listenSocket, bool closeListen, RetryHandler* retry, STPStatus* status);
  void listenAndServe(int port, STPStatus* status);

  // Listening without a wait: once a read has found a client at the socket, tryAccept connects to it.
  // Until then the socket is the transport's, and close() closes it. An accept that fails ends the listening
  // too, and `closeListen` holds for it as well.
  void startListenOnFD(SocketHandle listenSocket, STPStatus* status);
  bool tryAccept(bool closeListen, STPStatus* status);

  // Takes over a connected, non-blocking socket.
  void bindFD(SocketHandle socket, STPStatus* status);
  void setCloseWithoutShutdown() { _closeWithoutShutdown = true; }

  // One attempt to hand pending output to the socket. Nothing happens unless wantsWrite().
  void handleWrite(STPStatus* status = nullptr);

  // One wait over several transports, and one pass of each that is ready.
  static void serviceFirst(int32_t milliseconds, const List<STPTransport*>& transports, STPStatus* status);

  // Dotted texts that the transport owns; null when it is not connected or the query fails.
  // getPeerHostAddress gives this machine's own address in place of the loopback one.
  const char* getPeerAddress(bool useCache);
  const char* getPeerHostAddress(bool useCache);
  const char* getLocalAddress(bool useCache);

  // The resolver stays the caller's; null ends the forwarding.
  void setForwardingResolver(ForwardingResolver* resolver) { _forwardingResolver = resolver; }

 private:
  struct DirectConnection {
    int32_t* peerWriteOffset = nullptr;
    int32_t* peerWriteLength = nullptr;
    char** peerWriteData = nullptr;
    DirectNotifyFunction notify = nullptr;
    int32_t notifyArg = 0;
  };

  // All that isDeliverable looks at, apart from the message.
  struct DeliveryConditions {
    bool suspended;
    bool inMessage;
    bool inExclusiveWait;
    std::optional<int32_t> chain;
    uint16_t depth;
    size_t replyRemovals;  // a further reply can only hold more

    bool operator==(const DeliveryConditions&) const = default;
  };

  using MessageQueue = std::list<std::unique_ptr<STPMessage>>;

  ~STPTransport() override;

  void fail(STPCode code, const char* message) { _status = {message, code}; }
  void closeWithError(STPCode code, const char* message);
  void rejectInput();

  // Resets the status, or fills it with the text for the state that the transport is in.
  bool requireClosed(const char* whenConnected, const char* whenListening);

  void resetConnection();

  // Queues a packet with its padding. Closes the transport, and returns false, when it cannot hold more.
  bool appendOutput(std::span<const char> packet);
  bool notifyPeer() const;
  bool drainOutput(RetryHandler* retry);

  // Takes steps, at least one, until `isDone()`, an error in the status, or the handler's refusal.
  template <typename Predicate>
  void waitUntil(RetryHandler* retry, Predicate isDone, RetryCondition* condition = nullptr) {
    const RetryScope wait(retry, condition);
    do {
      waitStep(retry);
    } while (_status.ok() && !isDone() && (!retry || retry->retryOp()));
  }

  // These add to `_input` and clear `_stalled`. They return false after they have closed the transport with
  // an error.
  bool receiveFromPeer();
  bool receiveFromSocket();

  void serviceSocket(int32_t milliseconds);
  void dispatchDeferred();
  void dispatchNextPacket();

  // These may move the message into a queue. They return false when that is the deferred list.
  bool dispatch(STPMessage& message);
  bool dispatchToListeners(STPMessage& message);

  void offerToAll(const ListenerKey& key, STPMessage& message);
  void defer(STPMessage& message);
  DeliveryConditions deliveryConditions() const;

  // Queues a packet on `target`, and stops reading here while that holds too much. `_input` is untouched.
  void forwardPacket(STPTransport& target, std::span<const char> packet);

  // Frees the transports that this one blocks, or ends the blocking in both directions.
  void unblockForwardingSources();
  void dissolveForwardingPairs();

  const SocketLayer _socketLayer{SocketLayer::Version::V1_0};
  int32_t _id;
  STPStatus _status;

  bool _connected = false;
  DirectConnection _direct;
  SocketHandle _socket = kNoSocket;
  bool _closeWithoutShutdown = false;
  bool _listening = false;
  SocketHandle _listenSocket = kNoSocket;
  bool _acceptPending = false;
  std::string _peerAddress;
  std::string _peerHostAddress;
  std::string _localAddress;

  ByteQueue _output;
  uint32_t _tagCounter = 1;
  bool _hasSent = false;
  int32_t _lastSentType = 0;
  int32_t _lastSentId = 0;

  ByteQueue _input;
  bool _stalled = false;  // the input begins with an incomplete packet
  std::multimap<ListenerKey, ResponseListener*> _listeners;
  ReplyQueue _replyQueue;
  MessageQueue _unsolicitedQueue;
  MessageQueue _deferredList;
  uint32_t _deferrals = 0;                          // counts the additions to that list
  std::optional<DeliveryConditions> _allHeldUnder;  // while these last, that list need not be searched
  std::vector<int32_t> _awaitedTags;
  std::multiset<std::pair<int32_t, int32_t>> _syncList;

  ForwardingResolver* _forwardingResolver = nullptr;
  std::set<STPTransport*> _forwarding_blocked_by_set;
  std::set<STPTransport*> _forwarding_blocking_set;
};
