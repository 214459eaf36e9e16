// Sends and serves whole messages: the checks, the trace scope, the log lines, the encoding and the wait. A
// protocol adds one statement for each message, which names its fields in the order of its schema.
//
//   callPeer<AsciiEncoding>(*this, request, in("bi", bi), out("page_bytes", page_bytes));
//   IncomingCall<AsciiEncoding>(*this, id, message, reply).serve(&Server::get_agent_size, "bi", "size");
//
// The encoding is AsciiEncoding or BinaryEncoding, and field_types.h has the types of the fields.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "core/event_log.h"
#include "stp_transport/endpoint/field_types.h"
#include "stp_transport/endpoint/stp_send.h"

// An input travels in the request and an output in the reply.
enum class FieldWay { In, Out };

template <FieldWay kTheWay, typename T>
struct MessageField {
  static constexpr FieldWay kWay = kTheWay;

  const char* name;
  T& value;
};

template <typename T>
MessageField<FieldWay::In, const T> in(const char* name, const T& value) {
  return {name, value};
}

template <typename T>
MessageField<FieldWay::Out, T> out(const char* name, T* value) {
  return {name, *value};
}

// Calls visit(name, value) for the fields of one direction.
template <FieldWay kWay, typename... Fields>
void forEachField([[maybe_unused]] auto&& visit, const Fields&... fields) {
  [[maybe_unused]] const auto visitOne = [&]<typename F>(const F& field) {
    if constexpr (F::kWay == kWay) visit(field.name, field.value);
  };
  (visitOne(fields), ...);
}

// Logs a line such as "RECV: detect: bi:0x1, ...", unless `log` is null.
template <FieldWay kWay>
void logMessage(STPLog* log, const STPSpecClass& endpoint, bool sending, const char* name,
                const auto&... fields) {
  if (!log) return;
  const STPLogLine line(*log, &endpoint, sending);
  if (!log->wantsText()) return;
  log->append(sending ? "REPLY: " : "RECV: ");
  log->append(name);
  log->append(": ");
  forEachField<kWay>(FieldLogger(*log, ", "), fields...);
}

struct STPRequest {
  int32_t index;  // in the send table
  int32_t flags;  // of the packet
  RetryHandler* retry;
  STPStatus* status;
  bool tracesReplyLine = true;  // whether the log line of the reply lies inside the trace scope
};

// Ends the log line that `send` has begun, and makes the message.
template <typename Encoding>
STPMessage encodeRequest(const STPSpecClass& endpoint, const STPSend& send, const STPRequest& request,
                         const auto&... fields) {
  if (STPLog* log = send.openLogLine()) {
    forEachField<FieldWay::In>(FieldLogger(*log, ", "), fields...);
    log->logEnd(&endpoint, /*sending=*/true);
  }
  STPMessage message = send.newRequest(Encoding::kMessageType, request.flags);
  Encoding::beginRequest(message, endpoint.sendEntry(request.index).name);
  forEachField<FieldWay::In>(Encoding::writer(endpoint, message), fields...);
  return message;
}

// Sends a one-way message. Unless `waiting`, it is only queued.
template <typename Encoding>
void postToPeer(STPSpecClass& endpoint, const STPRequest& request, bool waiting, const auto&... fields) {
  STPSend send(endpoint, request.index, waiting, request.retry, request.status);
  if (!send.accepted()) return;
  STPMessage message = encodeRequest<Encoding>(endpoint, send, request, fields...);
  send.post(message);
}

// Sends a request and fills the outputs from its reply; without one they are only cleared. What they then
// hold is the caller's to release.
template <typename Encoding>
void callPeer(STPSpecClass& endpoint, const STPRequest& request, const auto&... fields) {
  forEachField<FieldWay::Out>([](const char*, auto& value) { clearField(value); }, fields...);
  STPSend send(endpoint, request.index, /*waiting=*/true, request.retry, request.status);
  if (!send.accepted()) return;
  STPMessage message = encodeRequest<Encoding>(endpoint, send, request, fields...);
  const auto reply = send.call(message);
  if (!reply) return;
  forEachField<FieldWay::Out>(Encoding::reader(endpoint, *reply), fields...);
  if (!request.tracesReplyLine) send.leaveTraceScope();
  logMessage<FieldWay::Out>(endpoint.receiveLog(), endpoint, /*sending=*/false,
                            endpoint.sendEntry(request.index).name, fields...);
}

// Holds the value behind one parameter of a handler, and releases it afterwards. A pointer to something that
// may be changed is an output. An input comes by value, as a const char* or as a pointer to a const record.
template <typename Parameter>
struct HandlerArgument : Pinned {
  using Pointee = std::remove_pointer_t<Parameter>;
  static constexpr bool kByPointer = std::is_pointer_v<Parameter> && !TextField<Parameter>;
  static constexpr FieldWay kWay = kByPointer && !std::is_const_v<Pointee> ? FieldWay::Out : FieldWay::In;

  explicit HandlerArgument(const char* fieldName) : name(fieldName) {}
  ~HandlerArgument() { freeField(value); }

  Parameter get() const {
    if constexpr (kByPointer) {
      return &value;
    } else {
      return value;
    }
  }

  const char* name;
  mutable std::conditional_t<TextField<Parameter>, char*, std::remove_const_t<Pointee>> value{};
};

// A message of the receive table that has arrived. With a null `reply` the outputs are dropped.
template <typename Encoding>
class IncomingCall {
 public:
  IncomingCall(STPSpecClass& endpoint, int32_t id, STPMessage& request, STPMessage* reply)
      : _endpoint(endpoint), _id(id), _request(request), _reply(reply) {}

  // Runs a handler of the endpoint, given the field name of each parameter.
  template <typename Endpoint, typename... Parameters>
  void serve(void (Endpoint::*handler)(Parameters...), std::convertible_to<const char*> auto... names) const {
    run(handler, HandlerArgument<Parameters>(names)...);
  }

 private:
  template <typename Endpoint, typename Handler>
  void run(Handler Endpoint::*handler, const auto&... arguments) const {
    const char* name = _endpoint.receiveMessageName(_id);
    forEachField<FieldWay::In>(Encoding::reader(_endpoint, _request), arguments...);
    const TraceScope trace(_endpoint.receiveTraceName(_id));
    logMessage<FieldWay::In>(_endpoint.receiveLog(), _endpoint, /*sending=*/false, name, arguments...);
    (static_cast<Endpoint&>(_endpoint).*handler)(arguments.get()...);
    if (!_reply) return;
    forEachField<FieldWay::Out>(Encoding::writer(_endpoint, *_reply), arguments...);
    logMessage<FieldWay::Out>(_endpoint.sendLog(), _endpoint, /*sending=*/true, name, arguments...);
  }

  STPSpecClass& _endpoint;
  const int32_t _id;
  STPMessage& _request;
  STPMessage* const _reply;
};
