// A router that says anything at any time, to a client whose callbacks drop connections, wait and shut down.
// Nothing may crash or be left behind. It finds the most on the guarded heap.
#include <random>
#include <sstream>

#include "router_fixture.h"
#include "support/step_handler.h"

namespace {

// "|" separates the values of a field. They are few, so that the events often concern each other.
constexpr const char* kEvents[] = {
    "ConnectionDroppedEvent serviceRN=10|10|30|30|1 remoteRN=40|40|41|2",
    "ConnectionReplyEvent serviceName='rank' client_cookie=$cookie wasFound=true wasAccepted=true "
    "localRN=30|30|10|2 serviceRN=40|41|10|1 plugin_id=1|9 error_msg='e'",
    "ConnectionReplyEvent serviceName='sam3Flash_so' client_cookie=$cookie wasFound=true "
    "is_shared_object=true shared_object_name='sam3flash'|''",
    "ConnectionRequestedEvent requesting_plugin_id=1|9|9|-1 serviceRN=10|10|10|30|2 remoteRN=40|41|30|1 "
    "name_value_pairs=['cwd''w']|['cwd']|[null'w'] direct_connect=false|false|true "
    "direct_connect_addr='127.0.0.1' direct_connect_port=$port|-1",
    "ForwardedRequestValueOfNameOnPlugin name='cwd'|''",
    "LocationEvent hostname=null port=-1",
    "PluginConnectedEvent cookie=1|2|3 pluginID=4 errors='e'",
    "PluginId plugin_id=1|9|-1",
    "PluginIdForServiceReplyEvent cookie=1|2|3 service_name='s'",
    "RNBlockReservedEvent rn_list=<10>|<30>|<2>|<>",
    "StartLogging log_full_message=true",
    "StartPlugin args=['''''''''''''']|[null] working_dir=''|'?' envs=['''']|['=''=']|[null'a']|['a'null]",
    "ValueOfNameOnPluginEvent plugin_id=9 name='cwd' value='w'",
};

// The calls go round in a circle: act() calls into the client, a client call that waits runs
// step() through its retry handler, step() delivers packets, and the callbacks that these set off
// lead back to act(). The count in _depth ends that recursion.
class HostileRouter : public RouterTest, public ConnectionDiedListener {
 protected:
  HostileRouter() : ConnectionDiedListener(nullptr) {
    for (const char* name : {"RequestServiceConnection", "DropServiceConnection"}) router.on(name, nullptr);
    // 10 is also among the addresses in the events and peer packets, so that these can concern a
    // service registered here.
    router.answer("RegisterServiceList", "RNBlockReservedEvent rn_list=<10>");
    factory.onDone = [this](STPSpecClass*) { act(); };
    factory.onCreate = [this](STPSpecClass* service) { keep(static_cast<RankEndpoint*>(service)); };
  }

  void connectionDied(STPSpecClass*) override { act(); }

  // One client's life, as the router's plugin of that number.
  void live(int plugin) {
    // $cookie stands for -1 until request() has made the first request of this life.
    _plugin = plugin;
    _cookie = -1;
    ASSERT_TRUE(startUp({"-connect_servicerouter", port}));
    // An act may shut the global proxy down in the middle of a round. This reference keeps the
    // object alive until live() returns, which is why the loop asks globalProxy() and not this
    // pointer whether to go on.
    const RefPtr<ServiceRouter_Proxy> proxy(globalProxy());
    proxy->addConnectionDiedListener(this);
    for (int round = 0; round < 30 && globalProxy(); ++round) {
      act();
      step();
    }
    // The kept endpoints are released only after the shutdown, so that it also meets services that
    // someone still holds.
    shutdownGlobalProxy(false);
    _endpoints.clear();
  }

  std::mt19937 random;
  RankFactory factory;
  int connected = 0;

 private:
  bool oneIn(unsigned count) { return random() % count == 0; }
  auto pick(const auto& choices) { return choices[random() % std::size(choices)]; }

  // Splits at "|" and picks one piece: "1|9|-1" yields "1", "9" or "-1". The text must hold at
  // least one character, since pick() divides by the number of pieces.
  std::string pickValue(const std::string& choices) {
    Words values;
    std::istringstream stream(choices);
    for (std::string value; std::getline(stream, value, '|');) values.push_back(value);
    const std::string value = pick(values);
    if (value == "$cookie") return std::to_string(_cookie);
    return value == "$port" ? std::to_string(_directPeer.port()) : value;
  }

  // Fields are split at white space, so no value in kEvents may contain a blank. In
  // "plugin_id=1|9|-1" the values begin at 10: "plugin_id=" is kept and the rest goes to
  // pickValue(). About one field in twelve is left out, so that the client also meets incomplete
  // events.
  Packet anyEvent() {
    std::istringstream pattern(pick(kEvents));
    std::string event;
    pattern >> event;
    for (std::string field; pattern >> field;) {
      const size_t values = field.find('=') + 1;
      if (!oneIn(12)) event += " " + field.substr(0, values) + pickValue(field.substr(values));
    }
    return encodeEvent(event);
  }

  // A negotiation or a question, which may have to be held.
  Packet anyPeerPacket() {
    Packet packet = negotiationPacket({"get_detect_rank"});
    if (oneIn(2)) {
      // This replaces the whole packet, so the addresses have to be set after it.
      packet = {.flags = pick(std::array{STP_FLAG_WANTS_REPLY, STP_FLAG_HOLD_NESTED}),
                .body = "get_detect_rank "};
    }
    packet.srcRN = pick(std::array{40, 41});
    packet.dstRN = pick(std::array{10, 30});
    return packet;
  }

  // Sends up to seven packets at once and lets the client handle them in one pass. At the deepest
  // level it sends none, because act() would do nothing there, and only the pass runs.
  void step() {
    std::vector<Packet> packets(_depth < kDeepest ? random() % 8 : 0);
    for (Packet& packet : packets) packet = oneIn(3) ? anyPeerPacket() : anyEvent();
    router.sendTogether(_plugin, packets);
    runWaitPasses(*IdleNotifier::getGlobal(), 1);
  }

  // Half of the endpoints get a second owner here. The others live only as long as the client or a
  // caller holds them, so that both orders of release occur.
  void keep(RankEndpoint* endpoint) {
    endpoint->onAsked = [this] { act(); };
    if (oneIn(2)) _endpoints.emplace_back(endpoint);
  }

  void request(ServiceRouter_Proxy& proxy, RetryHandler* retry) {
    const RefPtr<RankEndpoint> endpoint = RankEndpoint::make();
    keep(endpoint.get());
    // Set before the call, because the call may wait in step(), whose events must already carry
    // the cookie to answer this very request.
    _cookie = proxy.nextCookie() + 1;
    connected +=
        proxy.requestServiceConnectionToPlugin(oneIn(4) ? "sam3Flash_so" : "rank", endpoint.get(), 9, retry,
                                               /*direct_connect=*/oneIn(4), nullptr);
  }

  void act() {
    if (!globalProxy() || _depth == kDeepest) return;
    // Restores the depth when this act returns.
    const ScopedValue nested(_depth, _depth + 1);
    const RefPtr<ServiceRouter_Proxy> proxy(globalProxy());
    // pick() returns a copy, so this reference keeps the endpoint alive even if a nested act
    // empties _endpoints.
    const RefPtr<RankEndpoint> endpoint = _endpoints.empty() ? RankEndpoint::make() : pick(_endpoints);
    StepHandler retry([this] { step(); });
    // One of eleven entries is chosen, and a request stands twice to double its chance. The last
    // entry moves the endpoints out of _endpoints before it releases them, so that a callback
    // during the release finds an empty list and not one that is being cleared.
    const std::function<void()> actions[] = {
        [&] { request(*proxy, &retry); },
        [&] { request(*proxy, &retry); },
        [&] { proxy->dropServiceConnection(endpoint.get(), &patient, /*force=*/oneIn(2)); },
        [&] { endpoint->askRank(&retry); },
        [&] { proxy->connectPlugin("pc", 80, &retry, nullptr); },
        [&] { proxy->requestPluginIdForService("s", nullptr, &retry, false, nullptr); },
        [&] { proxy->numPersistentServices(&retry, nullptr); },
        [&] { take(resolvePathForConnection(endpoint.get(), "x", &retry)); },
        [&] { proxy->registerServiceFactory(&factory, &retry); },
        [&] { proxy->setLog(oneIn(2) ? new STPLog : nullptr); },
        [&] { oneIn(8) ? shutdownGlobalProxy(false) : std::exchange(_endpoints, {}).clear(); },
    };
    pick(actions)();
  }

  static constexpr int kDeepest = 3;

  // Its port replaces $port, so that a direct connection finds someone listening.
  StandInRouter _directPeer;
  std::vector<RefPtr<RankEndpoint>> _endpoints;
  int _plugin = 0;
  int _cookie = -1;
  int _depth = 0;
};

TEST_F(HostileRouter, LeavesNothingBehind) {
  for (int plugin = 1; plugin <= 20; ++plugin) {
    // Each life gets its own sequence of choices, the same in every run, and a failure names the
    // number that leads to it.
    random.seed(plugin);
    live(plugin);
    ASSERT_EQ(RankEndpoint::alive, 0) << plugin;
    ASSERT_FALSE(STPTransport::anyExists()) << plugin;
  }
  // Without these two counts the test would also pass if no service was ever finished and no
  // request ever succeeded.
  EXPECT_GT(factory.done, 0);
  EXPECT_GT(connected, 0);
}

}  // namespace
