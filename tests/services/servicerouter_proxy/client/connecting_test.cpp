#include "router_fixture.h"
#include "servicerouter_proxy/router_file.h"
#include "support/scoped_switch.h"
#include "support/transport_pair.h"

namespace {

using testing::HasSubstr;

// Reported when the client gets as far as launching a router of its own, which this test program
// may not do. Its presence in a list of messages shows that a launch was tried, its absence that
// none was.
const std::string kNoLaunch = "A non-IDE application attempts to launch svc_router";

using Connecting = RouterTest;

// The factory without a client argument creates the global client; the second one finds it and
// leaves it in place. Being usable does not need a connection, so no transport may exist yet.
TEST_F(Connecting, TheFirstFactoryMakesTheClientWithoutConnectingIt) {
  EXPECT_EQ(globalProxy(), nullptr);
  const RankFactory first("a");
  const ServiceRouter_Proxy* made = globalProxy();
  const RankFactory second("b");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(globalProxy(), made);
  EXPECT_TRUE(made->isUsable());
  EXPECT_FALSE(STPTransport::anyExists());
}

// Fixes the order of the introduction: environment, start cookie, working directory, services,
// debugging, persistence. The variables set beforehand are sent sorted by name with their last
// value, so Z appears once, with 2. The words name a port, which makes the client connect although
// the second argument says not to.
TEST_F(Connecting, APluginIntroducesItselfInOrder) {
  const RankFactory first("a"), second("b");
  const RankFactory own(globalProxy(), "c");
  client().setEnvironmentVariable("Z", "old");
  client().setEnvironmentVariable("Y", "1");
  client().setEnvironmentVariable("Z", "2");
  ASSERT_TRUE(startUp({"-connect_servicerouter", port, "-sr_client_start_cookie", "5", "-sr_stop_debug", "p",
                       "-sr_debugger", "d", "-sr_debug_format", "x y"},
                      false, true, /*persistent=*/false));
  EXPECT_THAT(
      heard(),
      ElementsAre(
          "SetEnvironmentVariable variable='Y' value='1'", "SetEnvironmentVariable variable='Z' value='2'",
          "StartPluginEvent cookie=5 success=true error_message=''", "SetWorkingDir working_dir=" + ownDir(),
          "RegisterServiceList name_list=['a' 'b' 'c']",
          "DebugPlugin plugin_name='p' do_debug=false debugger='d' debugger_opts=null debug_format=['x' 'y']",
          "PersistentService persistent=false"));
  EXPECT_EQ(client().getPluginId(), 1);
  EXPECT_EQ(contextForRequest().nodeId, 1);
  EXPECT_THAT(messages.texts, IsEmpty());

  // Once connected, the client passes on a new factory and a new variable at once.
  const RankFactory late(globalProxy(), "d");
  client().setEnvironmentVariable("X", "3");
  EXPECT_THAT(heard(), ElementsAre("RegisterServiceList name_list=['d']",
                                   "SetEnvironmentVariable variable='X' value='3'"));

  // A number that no factory waits for is not a service's.
  tell("RNBlockReservedEvent rn_list=<14>");
  // Routing numbers go to the factories in the order of their registration, so counting up from
  // the first one meets them in turn. The null entry stands for the fifth number, which the router
  // has reserved but no factory has taken.
  int rn = StandInRouter::kFirstRN;
  for (const RankFactory* factory :
       {&first, &second, &own, &late, static_cast<const RankFactory*>(nullptr)}) {
    const Words answer =
        tell("ConnectionRequestedEvent requesting_plugin_id=1 remoteRN=50 serviceRN=" + std::to_string(rn++));
    EXPECT_THAT(answer, ElementsAre(HasSubstr(factory ? "accept=true" : "accept=false")));
    EXPECT_TRUE(!factory || factory->done == 1);
  }
}

TEST_F(Connecting, APersistentPluginThatTheRouterLaunchedHasNothingToSay) {
  // With the switch off, a variable that is set before there is a connection is not kept for
  // later, so it must not turn up in what the router hears.
  const ScopedSwitch off("DelaySvcRouterEnvVarPassing", false);
  createGlobalProxy();
  client().setEnvironmentVariable("A", "lost");
  const ServiceRouterFile file(kDeadPort, "z");
  ASSERT_TRUE(startUp({"-sr_zone", "z", "-sr_new", "-connect_servicerouter", port}, /*connect=*/false));
  EXPECT_THAT(heard(), IsEmpty());
  EXPECT_THAT(
      takeMessages(),
      ElementsAre("Incompatible options specified, defaulting to connecting to launching ServiceRouter.\n"));
  // The words for a new router in zone z lose against the port, so the zone's discovery file
  // stays. The same words without a port would have it removed.
  EXPECT_TRUE(dir.exists("svc_z"));

  // A second start reports success because the client is running, but its words have no effect.
  EXPECT_TRUE(startUp({"-sr_zone", "other"}));
  EXPECT_STREQ(client().getZone(), "z");
}

TEST_F(Connecting, FindsTheRouterThroughTheDiscoveryFileWhichItLocksMeanwhile) {
  const ServiceRouterFile file(router.port(), "z");
  ASSERT_TRUE(startUp({"-sr_zone", "z"}, /*connect=*/false));
  EXPECT_FALSE(client().isConnected());

  // Runs inside the client's wait for the router and looks at the state from there. Both results
  // start with the value that would fail the test, so an idler that does not run is noticed too.
  // The nested attempt has to be turned down, because the outer one still holds the lock.
  struct : Idler {
    void onIdle(IdleNotifier*) override {
      locked = dir->exists("svc_z.lock");
      nestedAttempt = client().connectOrLaunch(nullptr);
    }
    // Needed for the idler to be called during the wait that the test is about.
    bool runsDuringWaits() const override { return true; }
    const TempDir* dir = nullptr;
    bool locked = false;
    bool nestedAttempt = true;
  } observer;
  observer.dir = &dir;
  IdleNotifier::getGlobal()->addIdler(&observer);
  EXPECT_TRUE(client().ensureConnected(&patient));
  IdleNotifier::getGlobal()->removeIdler(&observer);

  EXPECT_TRUE(observer.locked);
  EXPECT_FALSE(observer.nestedAttempt);
  EXPECT_FALSE(dir.exists("svc_z.lock"));
  EXPECT_THAT(heard(), ElementsAre("SetWorkingDir working_dir=" + ownDir()));
}

// Counterpart of the next test. A factory that exists before the start waits for the first need of
// a connection, and its service is then part of the introduction.
TEST_F(Connecting, AFactoryOfTheClientsOwnIsNoReasonToConnectAtStartUp) {
  createGlobalProxy();
  const RankFactory factory(globalProxy(), "early");
  const ServiceRouterFile file(router.port(), "z");
  ASSERT_TRUE(startUp({"-sr_zone", "z"}, /*connect=*/false));
  EXPECT_FALSE(client().isConnected());
  ASSERT_TRUE(client().ensureConnected(&patient));
  EXPECT_THAT(heard(), ElementsAre(HasSubstr("SetWorkingDir"), "RegisterServiceList name_list=['early']"));
}

// After the start, registering a factory is itself a need for a connection, so the client connects
// although it was told not to at the start.
TEST_F(Connecting, AFactoryThatComesAfterTheStartUpConnectsTheClient) {
  const ServiceRouterFile file(router.port(), "z");
  startUp({"-sr_zone", "z"}, /*connect=*/false);
  const RankFactory factory(globalProxy(), "late");
  EXPECT_THAT(heard(), ElementsAre(HasSubstr("SetWorkingDir"), "RegisterServiceList name_list=['late']"));
}

// Each case is run with a launch allowed or not. If it is allowed, the launch is refused and
// leaves its messages; if not, the client fails silently. The last word doubles as the name of the
// zone for the check that no lock file stays behind.
TEST_F(Connecting, EachWayOfNotFindingARouterHasItsMessages) {
  const ServiceRouterFile stale(kDeadPort, "stale"), replaced(router.port(), "replaced");
  const struct {
    Words words;
    bool mayLaunch;
    Words expected;
  } cases[] = {
      {{"-sr_connect_servicerouter_host", "pc"},
       true,
       {"Unable to connect to ServiceRouter who launched us.\n"}},
      {{"-sr_private"}, true, {kNoLaunch, "Unable to launch private service router.\n"}},
      {{"-sr_private"}, false, {}},
      {{"-sr_zone", "empty"}, true, {kNoLaunch, "Unable to launch service router.\n"}},
      {{"-sr_zone", "empty"}, false, {}},
      {{"-sr_zone", "stale"},
       true,
       {kNoLaunch, "Unable to connect to a running or launch a new servicerouter.\n"}},
      {{"-sr_zone", "stale"}, false, {}},
      {{"-sr_zone", "replaced", "-sr_new"}, false, {}},
      {{"-sr_zone", "replaced", "-sr_new"}, true, {kNoLaunch, "Unable to launch service router.\n"}},
  };
  for (const auto& [words, mayLaunch, expected] : cases) {
    SCOPED_TRACE(words.back());
    EXPECT_FALSE(startUp(words, true, mayLaunch));
    EXPECT_EQ(takeMessages(), expected);
    EXPECT_FALSE(STPTransport::anyExists());
    EXPECT_FALSE(dir.exists("svc_" + words.back() + ".lock"));
    // The next case needs a client that has not been started.
    shutdownGlobalProxy(false);
  }
  // Its port belongs to a live router, yet -sr_new made the client ignore it and take the file
  // away.
  EXPECT_FALSE(dir.exists("svc_replaced"));

  // The slash makes the lock a file in a directory that does not exist, so the lock cannot be
  // taken.
  EXPECT_FALSE(startUp({"-sr_zone", "a/b"}));
  EXPECT_EQ(takeMessages().back(), "Unable to lock service router file.\n");
  // After such failures the same client still accepts other ways of connecting, and each reports
  // its own error.
  EXPECT_FALSE(client().connectToRouter(true, "127.0.0.1", kDeadPort, &patient));
  EXPECT_FALSE(client().startupMe(true, &patient));
  EXPECT_THAT(takeMessages(), ElementsAre("Unable to connect to specified service router.\n", kNoLaunch,
                                          "Unable to launch service router.\n"));
}

TEST_F(Connecting, ARouterThatDoesNotNegotiateIsLeftAndItsFileRemoved) {
  const ServiceRouterFile file(router.port(), "z");
  const int listeners = IdleNotifier::getGlobal()->listenerCount();
  // The router accepts the connection but says nothing, so it is the impatient handler that ends
  // the wait.
  router.onNegotiation([](int) {});
  startUp({"-sr_zone", "z"}, /*connect=*/false);
  EXPECT_FALSE(client().connectOrLaunch(&hasty));
  EXPECT_THAT(takeMessages(),
              ElementsAre("Negotiation with ServiceRouter failed during initialization: awaitNegotiate: "
                          "timed out waiting for reply..\n",
                          "Unable to connect to existing service router, attempting to start our own...\n",
                          kNoLaunch, "Unable to launch new servicerouter.\n"));
  EXPECT_FALSE(dir.exists("svc_z"));
  EXPECT_FALSE(client().isConnected());
  // The count was taken before the client existed. It must be reached again, or the abandoned
  // connection would still be listening.
  EXPECT_EQ(IdleNotifier::getGlobal()->listenerCount(), listeners);

  // The failure does not stick to the client: with a new file for the same zone it connects.
  StandInRouter other;
  const ServiceRouterFile otherFile(other.port(), "z");
  EXPECT_TRUE(client().connectOrLaunch(&patient));
}

TEST_F(Connecting, TheNegotiationEndsWhenTheRouterDiesWhateverTheHandler) {
  router.onNegotiation([this](int plugin) { router.hangUp(plugin); });
  createGlobalProxy();
  // This handler is given no transport to watch, so it is the client itself that has to notice the
  // closed connection.
  IdleNotifierRetryHandler endless(5, IdleNotifier::getGlobal());
  EXPECT_FALSE(client().connectToRouter(true, "127.0.0.1", router.port(), &endless));
}

// The router leaves one message out of the list that it negotiates, and the client must give up at
// the step that needs it. The start is made so that each step is due: a cookie, a factory and
// persistent=false. The factory serves the clients of all rounds, as it is made once, before the
// first.
TEST_F(Connecting, AnIntroductionFailsWithoutAnIdOrWithoutOneOfItsMessages) {
  const RankFactory factory;
  const std::string failed = "Unable to initialize service router.\n";
  const std::pair<std::string, Words> cases[] = {
      {"PluginId", {failed}},
      {"StartPluginEvent", {"Unable to give the ServiceRouter the client start cookie.\n", failed}},
      {"SetWorkingDir", {"Unable to send our working directory to the ServiceRouter.\n", failed}},
      {"RegisterServiceList", {"Failed to send list of available services.\n", failed}},
      {"PersistentService", {failed}},
  };
  for (const auto& [missing, expected] : cases) {
    router.onNegotiation([this, name = missing](int plugin) {
      router.send(plugin, routerNegotiation(name));
      // For the missing id the router hangs up instead of staying silent, which ends the wait at
      // once.
      name == "PluginId" ? router.hangUp(plugin) : router.send(plugin, "PluginId plugin_id=1");
    });
    EXPECT_FALSE(
        startUp({"-connect_servicerouter", port, "-sr_client_start_cookie", "1"}, true, true, false));
    EXPECT_EQ(takeMessages(), expected) << missing;
    EXPECT_FALSE(client().isUsable());
    EXPECT_TRUE(eventually([&] { return router.openConnections() == 0; }));
    shutdownGlobalProxy(false);
  }
}

TEST_F(Connecting, StartsUpOnAGivenTransport) {
  createGlobalProxy();
  const RefPtr<STPTransport> transport = newTransport();
  // A transport that is not connected makes the start fail, but the client can be started again,
  // this time on the same transport.
  EXPECT_FALSE(client().startupOnTransport(true, transport.get(), nullptr));
  EXPECT_EQ(takeMessages().back(), "Warning: Unable to initialize service router.\n");

  transport->connect("127.0.0.1", router.port(), nullptr);
  EXPECT_TRUE(client().startupOnTransport(true, transport.get(), &patient));
  EXPECT_EQ(client().getTransport(), transport.get());
  // Once started, the client refuses another start and keeps its transport.
  EXPECT_FALSE(client().startupMe(true, nullptr));
  EXPECT_THAT(takeMessages(),
              ElementsAre("Instance of ServiceRouter_Proxy already started when startupMe called.\n"));
}

// Counts its calls and then runs an action, which does nothing by default so that it can be called
// without a check.
struct ShutdownListener : SRProxyShutdownListener {
  void proxyShutdown(ServiceRouter_Proxy* client) override {
    ++calls;
    action(*client);
  }
  int calls = 0;
  std::function<void(ServiceRouter_Proxy&)> action = [](ServiceRouter_Proxy&) {};
};

// The first listener removes the second before its turn, so that one is not told. The last one
// asks for a shutdown from within the shutdown, which must neither recurse nor tell it twice.
TEST_F(Connecting, TheShutdownTellsEachListenerOnceAndThenTheRouter) {
  join();
  ShutdownListener first, removed, last;
  first.action = [&](ServiceRouter_Proxy& proxy) { EXPECT_TRUE(proxy.removeShutdownListener(&removed)); };
  last.action = [](ServiceRouter_Proxy&) { shutdownGlobalProxy(false); };
  for (ShutdownListener* listener : {&first, &removed, &last}) client().addShutdownListener(listener);
  shutdownGlobalProxy(false);

  EXPECT_THAT((std::vector{first.calls, removed.calls, last.calls}), ElementsAre(1, 0, 1));
  EXPECT_TRUE(eventually([&] { return router.openConnections() == 0; }));
  EXPECT_EQ(router.takeHeard().at(0), "RequestServiceRouterDisconnect");
}

// The report is off until it is asked for. It concerns a client that is released without a
// shutdown; one that was shut down stays silent even when the report is on.
TEST_F(Connecting, AClientThatWasNeverShutDownSaysSoOnRequest) {
  gen_set_progname("tool");
  const auto dropClient = [] { (new ServiceRouter_Proxy)->release(); };
  EXPECT_EQ(stderrOf(dropClient), "");
  setReportAbnormalProxyShutdown(true);
  EXPECT_EQ(stderrOf(dropClient), "tool: Abnormal servicerouter proxy shutdown.\n");
  createGlobalProxy();
  EXPECT_EQ(stderrOf([] { shutdownGlobalProxy(false); }), "");
}

}  // namespace
