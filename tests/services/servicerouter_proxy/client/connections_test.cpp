#include "router_fixture.h"
#include "servicerouter_proxy/client/service_conn_retry_handler.h"
#include "support/child_process.h"
#include "support/event_log_host.h"
#include "support/step_handler.h"
#include "support/transport_pair.h"
#include "system/platform/process.h"

namespace {

using std::to_string;
using testing::Contains;
using testing::EndsWith;
using testing::HasSubstr;

// The router's answer when plugin 9 accepts, with 30 as our routing number and 40 as its own.
const std::string kAccepted =
    "ConnectionReplyEvent serviceName=$serviceName client_cookie=$client_cookie wasFound=true "
    "wasAccepted=true localRN=30 serviceRN=40 plugin_id=9";

// The numbers are seen from the sender: srcRN is the peer's and dstRN is ours. So the peer of a
// requested connection sends 40 and 30, and one that uses the factory's service sends 50 and 10.
Packet peerNegotiation(int srcRN, int dstRN) {
  Packet packet = negotiationPacket({"get_detect_rank"});
  packet.srcRN = srcRN;
  packet.dstRN = dstRN;
  return packet;
}

// Starts each test with a client that is already connected. The members are made before the
// constructor's body runs, so the factory is there when the client joins, and its service has the
// number 10.
class Connections : public RouterTest {
 protected:
  Connections() { join(); }

  void TearDown() override {
    // Released here because the destructor would do it only after the base class has finished its
    // own TearDown.
    endpoint.reset();
    RouterTest::TearDown();
  }

  // The outcome, then whether the service was found and has accepted, then the error.
  std::string request(RetryHandler* retry, bool direct = false, const char* service = "rank") {
    // Both start as false, so a request that gets no reply reads 000. A request that succeeded
    // reads 111, and one that was accepted but did not finish its negotiation reads 011.
    bool found = false, accepted = false;
    char* error = nullptr;
    const bool connected = client().requestServiceConnection(
        service, endpoint.get(), &found, &accepted, retry, nullptr, false, false, false, direct, &error);
    return to_string(connected) + to_string(found) + to_string(accepted) + " " + take(error);
  }

  // Connects `endpoint` to plugin 9.
  void connectToPeer(bool direct = false) {
    // Sent ahead of the request, so that the test need not step in while the request is waiting.
    // The trailing call of heard() discards these messages, and a test sees just those that
    // follow.
    router.send(1, peerNegotiation(40, 30));
    router.answer("RequestServiceConnection", kAccepted);
    EXPECT_EQ(request(&patient, direct), "111 <null>");
    heard();
  }

  // Has plugin 9 ask for the factory's service.
  Words peerRequests(int remoteRN = 50, const std::string& more = "") {
    return tell("ConnectionRequestedEvent requesting_plugin_id=9 serviceRN=10 remoteRN=" +
                to_string(remoteRN) + more);
  }

  void peerNegotiates(int remoteRN = 50) {
    router.send(1, peerNegotiation(remoteRN, 10));
    heard();
  }

  // The numbers of all and of the accepted connections.
  static std::pair<int, int> counts() {
    // A requested connection counts in the first number alone. An incoming one counts there at
    // once, and in the second number after its negotiation.
    return {client().numServiceConnections(), client().numAcceptedConnections()};
  }

  // The limit makes the factory refuse a third service while two exist.
  RankFactory factory{"rank", /*limit=*/2};
  RefPtr<RankEndpoint> endpoint = RankEndpoint::make();
};

// A reply belongs to a request when both the service's name and the cookie match. Cookies count up
// from 0, so the first early reply waits for the second request, and the next one, with the right
// cookie but another name, is taken by neither. A resolver's value is sent if its last argument is
// true.
TEST_F(Connections, ARequestCarriesThePublishedValuesAndTakesOnlyItsOwnReply) {
  client().addNameValueResolver(new NameValueResolver("shown", "1", true));
  client().addNameValueResolver(new NameValueResolver("hidden", "2", false));
  tell("ConnectionReplyEvent serviceName='s' client_cookie=1 wasFound=true error_msg='second'");
  tell("ConnectionReplyEvent serviceName='other' client_cookie=0 error_msg='never'");
  router.answer("RequestServiceConnection",
                "ConnectionReplyEvent serviceName='s' client_cookie=0 error_msg='first'");
  char* error = nullptr;
  EXPECT_FALSE(client().requestServiceConnection("s", endpoint.get(), nullptr, nullptr, nullptr, "c:/w", true,
                                                 false, true, false, &error));
  EXPECT_EQ(take(error), "first");
  // The router answers this request with cookie 0 again, which does not fit. The result comes from
  // the reply that had arrived before the request was made.
  EXPECT_FALSE(client().requestServiceConnectionToPlugin("s", endpoint.get(), 9, nullptr, false, &error));
  EXPECT_EQ(take(error), "second");

  const std::string pairs = " name_value_pairs=['shown' '1' 'cwd' " + ownDir() + "]";
  EXPECT_THAT(heard(), ElementsAre("RequestServiceConnection serviceName='s' providingPluginID=-1" + pairs +
                                       " working_dir='C:\\w' local_only=true client_cookie=0 no_reuse=false "
                                       "client_start=true direct_connect=false direct_connect_port=-1",
                                   "RequestServiceConnection serviceName='s' providingPluginID=9" + pairs +
                                       " working_dir=null local_only=false client_cookie=1 no_reuse=false "
                                       "client_start=false direct_connect=false direct_connect_port=-1"));
}

TEST_F(Connections, AFailedRequestSaysWhyAndLeavesNothingListening) {
  const int listeners = IdleNotifier::getGlobal()->listenerCount();
  // A direct request without a handler is given up before it is sent. It uses no cookie, which is
  // why the next request is still answered with cookie 0.
  EXPECT_EQ(request(nullptr, /*direct=*/true), "000 <null>");

  router.answer("RequestServiceConnection",
                "ConnectionReplyEvent serviceName='rank' client_cookie=0 wasFound=true error_msg='busy'");
  EXPECT_EQ(request(&patient, /*direct=*/true), "010 busy");
  // The router repeats its answer for cookie 0, but this request has cookie 1 and therefore times
  // out.
  EXPECT_EQ(request(&hasty, /*direct=*/true), "000 Timed out while waiting for connection.");
  EXPECT_EQ(IdleNotifier::getGlobal()->listenerCount(), listeners);

  int listenPort = 0;
  DirectListenerRef listener = DirectConnect_STPSocketListener::listen(globalProxy(), &listenPort);
  // Closes the listening socket and not the router's connection, so the error must tell the two
  // apart.
  listener->getTransport()->close();
  char* error = nullptr;
  EXPECT_FALSE(client().waitForConnectionReply("s", endpoint.get(), nullptr, nullptr, 9, &patient,
                                               std::move(listener), &error));
  EXPECT_EQ(take(error), "Connection transport died while waiting for connection.");

  StepHandler markDown([] { client().markConnectionDown(); });
  EXPECT_EQ(request(&markDown), "000 Connection was marked down while waiting for connection.");
  // The one reference left is the test's own, so no failed request has kept the endpoint.
  EXPECT_EQ(endpoint->getNumRefs(), 1);
}

// There is no handler here, so the loss of the connection is what ends the wait.
TEST_F(Connections, ARequestEndsWhenTheRouterDies) {
  router.on("RequestServiceConnection", [this](int plugin, const RouterMessage&) { router.hangUp(plugin); });
  EXPECT_EQ(request(nullptr), "000 Transport died while waiting for connection.");
}

TEST_F(Connections, ANegotiationThatFailsLeavesNoRecord) {
  // Gives the client a log, so that the last check has something to compare the endpoint's log
  // with.
  client().setLog(new STPLog);
  router.answer("RequestServiceConnection", kAccepted);
  bool dropped = false;
  StepHandler dropOnceAttached(
      [&] {
        // The endpoint has a transport as soon as its negotiation begins, and that is the moment
        // to drop it. The exchange makes sure that the drop is sent once, though the step runs
        // again and again.
        if (endpoint->transport() && !std::exchange(dropped, true))
          router.send(1, "ConnectionDroppedEvent serviceRN=30 remoteRN=40");
        // The handler has to read the router's connection itself, or the drop would not be seen.
        // Its number of steps is practically unlimited, so it is the drop that ends the
        // negotiation.
        client().transport()->serviceOnce(100);
      },
      INT_MAX);
  EXPECT_EQ(request(&dropOnceAttached), "011 <null>");
  EXPECT_THAT(heard(), Contains("ReleaseRN rn=30"));

  endpoint = RankEndpoint::make();
  StepHandler giveUpOnceAttached([&] { client().transport()->serviceOnce(100); }, INT_MAX);
  // The second way to fail: no drop comes, but the condition forbids further retries once the
  // endpoint is attached. The reply is still awaited as usual, so the result is again 011.
  struct Unattached : RetryCondition {
    bool canRetry() override { return !endpoint->transport(); }
    const STPSpecClass* endpoint = nullptr;
  } unattached;
  unattached.endpoint = endpoint.get();
  const RetryScope scope(&giveUpOnceAttached, &unattached);
  EXPECT_EQ(request(&giveUpOnceAttached), "011 <null>");
  EXPECT_EQ(counts(), std::pair(0, 0));
  EXPECT_EQ(endpoint->getNumRefs(), 1);
  // An endpoint that was let go must not point to the client's log, which it may outlive.
  EXPECT_NE(endpoint->sendLog(), client().getLog());
}

TEST_F(Connections, ADropRightBehindTheReplyEndsTheRequest) {
  router.on("RequestServiceConnection", [this](int plugin, const RouterMessage&) {
    // Both events go out in one piece, so the drop can be read together with the reply, before the
    // request gets to negotiate. The reply has no cookie, which counts as 0.
    router.sendTogether(plugin, {encodeEvent("ConnectionReplyEvent serviceName='rank' wasFound=true "
                                             "wasAccepted=true localRN=30 serviceRN=40 plugin_id=9"),
                                 encodeEvent("ConnectionDroppedEvent serviceRN=30 remoteRN=40")});
  });
  EXPECT_EQ(request(nullptr), "011 <null>");
  EXPECT_TRUE(endpoint->isConnectionDown());
  EXPECT_THAT(heard(), ElementsAre(HasSubstr("RequestServiceConnection"), "ReleaseRN rn=30"));
  EXPECT_EQ(endpoint->getNumRefs(), 1);

  // The drop concerns no later connection with the same numbers.
  endpoint = RankEndpoint::make();
  connectToPeer();
}

// The handler waits on the router's connection and knows nothing of its end. The expectation in
// its step says that the client must not ask it to wait again after the connection is lost; the
// ten steps bound the test if it does.
TEST_F(Connections, ANegotiationEndsWhenTheRouterDiesWhateverTheHandler) {
  router.answer("RequestServiceConnection", kAccepted);
  StepHandler blind(
      [&] {
        EXPECT_TRUE(client().isConnected());
        if (endpoint->transport() && client().isConnected()) router.hangUp(1);
        client().transport()->serviceOnce(60000);
      },
      /*maxSteps=*/10);
  EXPECT_EQ(request(&blind), "011 <null>");
}

// A direct request opens a listening socket, but the peer just negotiates through the router. The
// endpoint then shares the client's transport, and the socket's listener must be gone.
TEST_F(Connections, APeerThatDoesNotConnectDirectlyIsReachedThroughTheRouter) {
  const int listeners = IdleNotifier::getGlobal()->listenerCount();
  connectToPeer(/*direct=*/true);
  EXPECT_EQ(endpoint->transport(), client().transport());
  EXPECT_EQ(IdleNotifier::getGlobal()->listenerCount(), listeners);
  EXPECT_EQ(client().pluginIdOfConnection(endpoint.get()), 9);
  EXPECT_EQ(client().connectionOfPlugin(9), endpoint.get());
  EXPECT_TRUE(client().isRequestedConnection(endpoint.get()));
  EXPECT_EQ(counts(), std::pair(1, 0));
}

// The client is both ends here, so there are two connections, one of them accepted. Either way of
// connecting must behave alike, except that the direct one has a transport of its own.
TEST_F(Connections, APluginCanUseItsOwnServiceThroughTheRouterAndDirectly) {
  for (const bool direct : {false, true}) {
    endpoint = RankEndpoint::make();
    // This handler never looks at the listening socket.
    TimeoutSTPRetryHandler routerOnly(client().transport(), 60000);
    ASSERT_EQ(request(&routerOnly, direct), "111 <null>");
    EXPECT_EQ(endpoint->transport() != client().transport(), direct);
    EXPECT_EQ(counts(), std::pair(2, 1));
    heard();

    // Runs in the service while the endpoint waits for its answer. A drop at that point must be
    // refused, as the waiting call still uses the connection; after the call the same drop
    // succeeds.
    factory.newest->onAsked = [&] {
      EXPECT_FALSE(client().dropServiceConnection(endpoint.get(), nullptr, false));
    };
    EXPECT_EQ(endpoint->askRank(&patient), RankEndpoint::kRank);
    EXPECT_TRUE(client().dropServiceConnection(endpoint.get(), nullptr, false));
    const std::string rn = to_string(endpoint->localRN());
    EXPECT_THAT(heard(),
                ElementsAre("DropServiceConnection localRN=" + rn + " serviceRN=10", "ReleaseRN rn=" + rn));
    EXPECT_EQ(counts(), std::pair(0, 0));
    // Just the test's endpoint is left: dropping the requesting end has also destroyed the service
    // at the other end.
    EXPECT_EQ(RankEndpoint::alive, 1);
    // A direct transport belongs to the connection and closes with it. The router's transport has
    // to stay open for everything else.
    EXPECT_EQ(endpoint->transport()->isClosed(), direct);
  }
  EXPECT_EQ(factory.done, 2);
}

TEST_F(Connections, AnIncomingConnectionCountsOnceItHasNegotiated) {
  // The pairs contain a missing value, a missing name and a last name without a value. They must
  // not keep the connection from being accepted, nor hide the cwd pair, which is used to resolve a
  // path below.
  EXPECT_THAT(peerRequests(50, " name_value_pairs=['a' null null 'b' 'cwd' 'd:/w' 'odd']"),
              ElementsAre("ConnectionAcceptedEvent serviceRN=10 remoteRN=50 accept=true"));
  runIdlers();
  EXPECT_EQ(counts(), std::pair(1, 0));
  EXPECT_FALSE(client().hasServiceConnected());
  EXPECT_EQ(take(resolvePathForConnection(factory.newest, "x", &hasty)), "D:\\w\\x");

  const int listeners = IdleNotifier::getGlobal()->listenerCount();
  peerNegotiates();
  runIdlers();
  EXPECT_EQ(counts(), std::pair(1, 1));
  EXPECT_EQ(factory.done, 1);
  EXPECT_TRUE(client().hasServiceConnected());
  EXPECT_FALSE(client().isRequestedConnection(factory.newest));
  // While an incoming connection negotiates, it has a listener with the idle notifier. That one is
  // gone when the negotiation is over.
  EXPECT_EQ(IdleNotifier::getGlobal()->listenerCount(), listeners - 1);

  // A drop must match both numbers. This one has the right service but another remote number, so
  // it ends nothing.
  tell("ConnectionDroppedEvent serviceRN=10 remoteRN=51");
  EXPECT_EQ(counts(), std::pair(1, 1));
  EXPECT_THAT(tell("ConnectionDroppedEvent serviceRN=10 remoteRN=50"), IsEmpty());
  EXPECT_EQ(counts(), std::pair(0, 0));
  EXPECT_EQ(RankEndpoint::alive, 1);
}

// The first two requests are refused before the factory is asked: one has no valid plugin id, the
// other gives an address where nobody listens.
TEST_F(Connections, ARefusalLeavesNothingBehind) {
  const auto refused = ElementsAre(EndsWith("accept=false"));
  EXPECT_THAT(tell("ConnectionRequestedEvent requesting_plugin_id=-1 serviceRN=10 remoteRN=50"), refused);
  const std::string direct = " direct_connect=true direct_connect_addr='127.0.0.1' direct_connect_port=";
  EXPECT_THAT(peerRequests(50, direct + to_string(kDeadPort)), refused);
  EXPECT_FALSE(factory.wasUsed());

  peerRequests(50);
  peerRequests(51);
  const int listeners = IdleNotifier::getGlobal()->listenerCount();
  // This direct connection can be made, since the port is the router's own. The refusal is due to
  // the factory's limit of two, and the transport made for it must not stay with the idle
  // notifier.
  EXPECT_THAT(peerRequests(52, direct + port), refused);
  EXPECT_EQ(IdleNotifier::getGlobal()->listenerCount(), listeners);
  EXPECT_EQ(counts(), std::pair(2, 0));
}

// The first connection is dropped before the peer negotiates, the second after its negotiation has
// arrived but before the idlers run. The test holds a reference of its own, so a count of 1 shows
// that the client gave up its share exactly once.
TEST_F(Connections, AConnectionThatIsDroppedWhileItNegotiatesIsReleasedOnce) {
  for (const int remoteRN : {50, 51}) {
    peerRequests(remoteRN);
    const RefPtr<RankEndpoint> service(factory.newest);
    if (remoteRN == 51) peerNegotiates(remoteRN);
    tell("ConnectionDroppedEvent serviceRN=10 remoteRN=" + to_string(remoteRN));
    runIdlers();
    EXPECT_EQ(service->getNumRefs(), 1);
    EXPECT_EQ(counts(), std::pair(0, 0));
  }
  EXPECT_EQ(factory.done, 2);
  // Still true with no connection left: it says that a service has been connected, not that one
  // is.
  EXPECT_TRUE(client().hasServiceConnected());
}

TEST_F(Connections, AServiceThatIsDroppedByItsFactoryOrCannotNegotiateIsNotKept) {
  // The factory drops the service from within the call that hands it over. The client must not go
  // on to count it as accepted.
  factory.onDone = [](STPSpecClass* service) { client().dropServiceConnection(service, nullptr, true); };
  peerRequests();
  peerNegotiates();
  runIdlers();
  EXPECT_EQ(counts(), std::pair(0, 0));

  factory.onDone = [](STPSpecClass*) {};
  // With its sending side down, the new service cannot send its negotiation, so it is given up at
  // once and not by an idler.
  factory.onCreate = [](STPSpecClass* service) { service->setSendingDown(); };
  peerRequests(51);
  EXPECT_THAT(takeMessages(),
              ElementsAre("failed to negotiate - [sendNegotiate]: virtual connection is down\n"));
  EXPECT_EQ(counts(), std::pair(0, 0));
  EXPECT_EQ(RankEndpoint::alive, 1);
}

// Notes the remote number of each connection it is told of, then runs the test's action. The
// number is noted first and nothing follows the action, because the object may be gone by then.
struct DiedListener : ConnectionDiedListener {
  using ConnectionDiedListener::ConnectionDiedListener;

  void connectionDied(STPSpecClass* connection) override {
    died.push_back(connection->remoteRN());
    const std::function<void()> copy = action;  // it may destroy this listener
    copy();
  }
  bool removeAfterNotify() override { return once; }

  std::vector<int> died;
  bool once = false;
  std::function<void()> action = [] {};
};

// The first listener removes another and then destroys itself. The third drops the connection that
// is already ending, which must have no further effect, and a second one. This happens once with a
// drop by the router and once with one by the client.
TEST_F(Connections, AListenerMayRemoveListenersAndDropConnectionsWhileItIsTold) {
  for (const bool byRouter : {true, false}) {
    endpoint = RankEndpoint::make();
    connectToPeer();
    peerRequests();
    const RefPtr<RankEndpoint> service(factory.newest);

    auto leaver = std::make_unique<DiedListener>(nullptr);
    DiedListener removed(nullptr), dropper(nullptr), watcher(endpoint.get());
    leaver->action = [&] {
      client().removeConnectionDiedListener(&removed);
      client().removeConnectionDiedListener(leaver.get());
      leaver.reset();
    };
    dropper.action = [&] {
      for (RankEndpoint* victim : {endpoint.get(), service.get()})
        client().dropServiceConnection(victim, nullptr, true);
    };
    // Has the client take this listener off its list by itself, which the failing removal below
    // confirms.
    watcher.once = true;
    for (DiedListener* listener : {leaver.get(), &removed, &dropper, &watcher})
      client().addConnectionDiedListener(listener);

    // Both branches of the conditional must have the same type, hence the cast to void.
    byRouter ? router.send(1, "ConnectionDroppedEvent serviceRN=30 remoteRN=40")
             : void(client().dropServiceConnection(endpoint.get(), nullptr, false));
    // The router is told of a drop when it comes from this side, so the first message is missing
    // if the router began. The number 30 is released with its connection, but 10 stays with the
    // factory, which offers its service under it again.
    Words expected = {"DropServiceConnection localRN=30 serviceRN=40", "ReleaseRN rn=30",
                      "DropServiceConnection localRN=10 serviceRN=50"};
    if (byRouter) expected.erase(expected.begin());
    EXPECT_EQ(heard(), expected);
    EXPECT_THAT(removed.died, IsEmpty());
    // The inner drop is reported in full before the outer one goes on. The dropper hears of 40,
    // drops 50 and hears of that; the watcher comes after it in the list, so it hears of 50 first
    // and of 40 when the outer round continues.
    EXPECT_THAT(dropper.died, ElementsAre(40, 50));
    EXPECT_THAT(watcher.died, ElementsAre(50, 40));
    EXPECT_FALSE(client().removeConnectionDiedListener(&watcher));
    // The dropper is still registered and lives on the stack, so it has to be removed before the
    // round ends.
    EXPECT_TRUE(client().removeConnectionDiedListener(&dropper));
    runIdlers();
    EXPECT_EQ(counts(), std::pair(0, 0));
  }
}

TEST_F(Connections, AWaitOnAConnectionEndsWhenThatIsDropped) {
  connectToPeer();
  const EventLogHost log;
  // The limit is a minute, far more than the test takes, so the end of the loop must come from the
  // dropped connection. The logged reason confirms it.
  ServiceConnRetryHandler retry(endpoint.get(), 60000, globalProxy());
  EXPECT_EQ(retry.getLimitMs(), 60000);
  router.send(1, "ConnectionDroppedEvent serviceRN=30 remoteRN=40");
  for (retry.start(); retry.retryOp();) retry.waitStep();
  EXPECT_THAT(log.messages("retryOp"),
              ElementsAre("bool ServiceConnRetryHandler::retryOp(): Connection down"));
}

TEST_F(Connections, TheShutdownEndsEveryConnectionAlsoADirectOne) {
  client().setLog(new STPLog);
  // Kept for comparison only: the shutdown may destroy the log, so the pointer must not be
  // followed afterwards.
  const STPLog* log = client().getLog();
  ASSERT_EQ(request(&patient, /*direct=*/true), "111 <null>");
  peerRequests();
  shutdownGlobalProxy(false);
  EXPECT_TRUE(endpoint->isConnectionDown());
  EXPECT_TRUE(endpoint->transport()->isClosed());
  EXPECT_NE(endpoint->sendLog(), log);
  EXPECT_EQ(RankEndpoint::alive, 1);
  // Nothing may be left with the idle notifier that would still use the client.
  runIdlers();
}

TEST_F(Connections, TheShutdownAlsoEndsADroppedServiceThatAHeldMessageKeepsAlive) {
  peerRequests();
  peerNegotiates();
  runIdlers();
  {
    // Makes the client believe that it is already handling a message. The request is marked to be
    // held in that case, so it is stored instead of handled, and it keeps its service alive beyond
    // the drop.
    const MessageDepthGuard nested;
    router.send(1,
                Packet{.srcRN = 50, .dstRN = 10, .flags = STP_FLAG_HOLD_NESTED, .body = "get_detect_rank "});
    tell("ConnectionDroppedEvent serviceRN=10 remoteRN=50");
  }
  // The endpoint and the dropped service. The guard is gone by now, but nothing has handled the
  // held message since.
  EXPECT_EQ(RankEndpoint::alive, 2);
  shutdownGlobalProxy(false);
  EXPECT_EQ(RankEndpoint::alive, 1);
}

// The reply names a library instead of a plugin. The service is then found and connected but
// accepted by nobody, which gives 110, and its plugin id is -1.
TEST_F(Connections, ASharedObjectIsLoadedIntoThisProcess) {
  router.answer("RequestServiceConnection",
                "ConnectionReplyEvent serviceName=$serviceName client_cookie=$client_cookie wasFound=true "
                "is_shared_object=true shared_object_name='" +
                    builtFile("sam3flash") + "'");
  ASSERT_EQ(request(&patient, /*direct=*/true, "sam3Flash_so"), "110 <null>");
  EXPECT_EQ(endpoint->askRank(), 999);
  EXPECT_EQ(client().pluginIdOfConnection(endpoint.get()), -1);
  EXPECT_EQ(counts(), std::pair(1, 0));
  EXPECT_TRUE(client().dropServiceConnection(endpoint.get(), nullptr, false));
  EXPECT_TRUE(endpoint->transport()->isClosed());

  // The same library gives no transport for this service. The request fails with found still set,
  // and the endpoint is left without a further reference.
  endpoint = RankEndpoint::make();
  EXPECT_EQ(request(&patient, /*direct=*/false, "other"), "010 <null>");
  EXPECT_THAT(takeMessages(), ElementsAre("Unable to get handle to shared object transport.\n",
                                          "Unable to setup connection to shared object service.\n"));
  EXPECT_EQ(endpoint->getNumRefs(), 1);
}

TEST_F(Connections, OnRequestTheyLogThroughTheRouter) {
  gen_set_progname("tool");
  tell("StartLogging log_full_message=true");
  connectToPeer();
  // No peer answers, so the handler runs out. Sending alone is enough for the line in the log.
  endpoint->askRank(&hasty);
  const std::string process = ": tool(" + to_string(gen_getpid()) + "): ";
  EXPECT_THAT(heard(), ElementsAre(EndsWith(process + "Rank(30,40): SEND: get_detect_rank: \n'")));

  const auto logLongLine = [&] {
    {
      const STPLogLine line(*endpoint->sendLog(), nullptr, true);
      endpoint->sendLog()->append(std::string(20000, 'x').c_str());
    }
    return heard().at(0);
  };
  EXPECT_THAT(logLongLine(), HasSubstr(process + "NULL originator(0,0): " + std::string(20000, 'x')));
  tell("StartLogging log_full_message=false");
  // Without full messages the whole entry, prefix included, is shorter than the text that was
  // appended.
  EXPECT_LT(logLongLine().size(), 20000u);
}

using Logs = RouterTest;

// Follows the log through three states: from the option, replaced by setLog(), and replaced by the
// router's request. A live connection must move to the new log each time, and a dropped one must
// have let go of it.
TEST_F(Logs, NoEndpointKeepsALogThatWasReplaced) {
  const RankFactory factory;
  join({"-sr_log", dir.path("log")});
  for (const std::string rn : {"50", "51"})
    tell("ConnectionRequestedEvent requesting_plugin_id=9 serviceRN=10 remoteRN=" + rn);
  const STPSpecClass* kept = client().connectionOfPlugin(9);
  const RefPtr<RankEndpoint> dropped(factory.newest);
  tell("ConnectionDroppedEvent serviceRN=10 remoteRN=51");
  EXPECT_EQ(client().sendLog(), client().getLog());
  EXPECT_EQ(kept->sendLog(), client().getLog());
  EXPECT_NE(dropped->sendLog(), client().getLog());

  client().setLog(new STPLog);
  EXPECT_EQ(client().sendLog(), client().getLog());
  const STPLog* second = client().getLog();
  EXPECT_THAT(tell("StartLogging"), IsEmpty());
  EXPECT_EQ(kept->receiveLog(), client().getLog());
  // The client's own sending does not use the log that goes through the router, as each line would
  // cause another message to log. It must not be left with the replaced log either.
  EXPECT_NE(client().sendLog(), client().getLog());
  EXPECT_NE(client().sendLog(), second);
}

TEST_F(Logs, TheOptionLogsTheClientsWholeLifeIntoAFile) {
  const RankFactory factory;
  join({"-sr_log", dir.path("log")});
  // Plugin 1 is the client itself, so the log gets the lines of the accepting side too.
  EXPECT_TRUE(client().requestServiceConnectionToPlugin("rank", RankEndpoint::make().get(), 1, &patient, true,
                                                        nullptr));
  shutdownGlobalProxy(false);
  // Read after the shutdown, when the first and the last line of the client's life are both in the
  // file.
  for (const char* line : {": Created global ServiceRouter_Proxy.\r\n", ": RECV: PluginId: plugin_id:0x1\r\n",
                           ": Accepted direct connection.\r\n", ": Destroying ServiceRouter_Proxy.\r\n"}) {
    EXPECT_THAT(dir.read("log"), HasSubstr(line));
  }

  // A log file that cannot be created leaves the client without a log but does not prevent its
  // creation. The words ask for a private router and forbid the launch, so no connection is made.
  startUp({"-sr_log", dir.path("no/such/dir"), "-sr_private"}, false, /*mayLaunch=*/false);
  EXPECT_EQ(client().getLog(), nullptr);
  shutdownGlobalProxy(false);
  EXPECT_THAT(stderrOf([&] {
                startUp({"-sr_log", "-", "-sr_private"}, false, false);
              }),
              HasSubstr(": Created global ServiceRouter_Proxy.\n"));
  // The client of the last start still exists. Without a log, it writes nothing more to stderr
  // when it ends.
  client().setLog(nullptr);
}

TEST(DirectListenerDeathTest, MustNotBeDestroyedWhileItIsReferenced) {
  // The listener is a temporary, so it is destroyed at the end of the statement without having
  // been released. That must end the process with code 1, which the death test checks in a child
  // process.
  EXPECT_EXIT(DirectConnect_STPSocketListener(newTransport().get(), nullptr), testing::ExitedWithCode(1),
              HasSubstr("Improper use of reference counting on DirectConnect object."));
}

}  // namespace
