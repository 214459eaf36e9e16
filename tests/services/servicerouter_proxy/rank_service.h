// A tiny protocol for both ends of a service connection, whose one question the flash driver answers as well.
#pragma once

#include <functional>

#include "servicerouter_proxy/service_factory.h"
#include "stp_transport/endpoint/ascii_fields.h"
#include "stp_transport/endpoint/field_calls.h"
#include "stp_transport/endpoint/message_table.h"

// Either end can ask and answer, since the same table serves for sending and receiving.
class RankEndpoint : public STPSpecClass {
 public:
  static constexpr int kRank = 7;
  // The constructor and destructor keep this count of existing endpoints, so a test can tell
  // whether a connection was released.
  static inline int alive = 0;

  static RefPtr<RankEndpoint> make() { return RefPtr<RankEndpoint>::adopt(new RankEndpoint); }

  // 0 without an answer.
  int askRank(RetryHandler* retry = nullptr) {
    // Stays 0 if no answer comes, which kRank, being 7, cannot be mistaken for.
    int rank = 0;
    callPeer<AsciiEncoding>(*this, {0, STP_FLAG_WANTS_REPLY, retry, nullptr}, out("rank", &rank));
    return rank;
  }

  std::function<void()> onAsked = [] {};

 private:
  static constexpr auto kTable = messageTable({{"get_detect_rank", "| rank:%num% "}});

  RankEndpoint()
      : STPSpecClass({.groupName = "Rank", .side = "any", .receiveTable = kTable, .sendTable = kTable}) {
    ++alive;
  }
  ~RankEndpoint() override { --alive; }

  int32_t defaultLocalRN() const override { return 1; }
  int32_t defaultRemoteRN() const override { return 2; }

  void handleAsciiMessage(STPMessage&, STPMessage* reply, int32_t) override {
    // Runs before the reply is filled in, so the hook can act while the question is still open.
    onAsked();
    if (reply) reply->putNamedHex("rank", kRank);
  }
};

class RankFactory : public ServiceFactory {
 public:
  explicit RankFactory(const char* name = "rank", int limit = kNoLimit) : ServiceFactory(name, limit, true) {}
  RankFactory(ServiceRouter_Proxy* client, const char* name) : ServiceFactory(client, name, kNoLimit) {}

  void connectionDone(STPSpecClass* connection) override {
    // Counted before the hook runs, so the hook already sees the new number.
    ++done;
    onDone(connection);
  }

  RankEndpoint* newest = nullptr;  // without a reference
  int done = 0;
  std::function<void(STPSpecClass*)> onCreate = [](STPSpecClass*) {};
  std::function<void(STPSpecClass*)> onDone = [](STPSpecClass*) {};

 private:
  STPSpecClass* create(STPTransport* transport, int32_t localRN, int32_t remoteRN) override {
    // detach() gives up the only reference, which passes to the caller with the returned pointer.
    // newest does not keep the endpoint alive and must not be used after its release.
    newest = RankEndpoint::make().detach();
    // The transport is set before onCreate, so the hook gets an endpoint that is already attached.
    newest->setTransport(transport, localRN, remoteRN, 0);
    onCreate(newest);
    return newest;
  }
};
