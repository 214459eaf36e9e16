/*
 * Drives the client's requests against a router that runs in a thread of the test process. The
 * table kRequests holds one row for each request, and every EachRequest test runs over all of its
 * rows: answered, unanswered, cut off and without a router. The Requests tests below it cover what
 * does not fit a row, such as late answers, remembered directories and malformed events. A test
 * first joins as plugin 1, then sets the router's answers, then calls the client, and last
 * compares what the router heard. The answer must be set before the call, since the call waits for
 * it.
 */
#include "router_fixture.h"
#include "servicerouter_proxy/protocol/router_schema.h"
#include "servicerouter_proxy/router_file.h"

namespace {

using std::to_string;
using testing::HasSubstr;

// Makes a null result visible as text, so that a row can tell it from an empty string.
std::string show(const char* text) { return text ? text : "<null>"; }

// One of the client's requests: what it sends, what the router answers, and what the caller then gets.
struct Request {
  // Serves three ends: the message name the router listens for, the start of the text it must
  // hear, and the name of the test instance. It must therefore be unique and fit for a test name.
  std::string name;
  // Runs the request and packs its result and its output arguments into one text, which is
  // compared with answered or unanswered.
  std::function<std::string(ServiceRouter_Proxy&, RetryHandler*)> make;
  // Begins with a space unless it is empty, because it is appended directly to the name.
  std::string fields;
  // Goes to StandInRouter::answer, so "$cookie" becomes the cookie of the request at hand, and a
  // leading "|" makes it a reply to the request's packet instead of an event.
  std::string answer;
  std::string answered;
  std::string unanswered;
};

// The expected cookie=1 holds because each test starts a client of its own and the row's request
// is the first one to use a cookie.
const Request kRequests[] = {
    {"RequestPluginLaunch",
     [](ServiceRouter_Proxy& client, RetryHandler* retry) {
       char* errors = nullptr;
       // The quotes must keep "a b" together: the router has to hear argv=['tool' 'a b'], two
       // words and not three.
       const int id = client.launchPluginCommandLine("tool \"a b\"", retry, true, &errors);
       return to_string(id) + " " + take(errors);
     },
     " argv=['tool' 'a b'] cookie=1 client_start=true working_dir=null",
     "PluginConnectedEvent cookie=$cookie pluginID=4 errors='e'", "4 e", "-1 <null>"},
    {"RequestPluginConnect",
     [](ServiceRouter_Proxy& client, RetryHandler* retry) {
       return to_string(client.connectPlugin("pc", 80, retry, nullptr));
     },
     " host='pc' port=80 cookie=1", "PluginConnectedEvent cookie=$cookie pluginID=4 errors='e'", "4", "-1"},
    {"RequestPluginIdForService",
     [](ServiceRouter_Proxy& client, RetryHandler* retry) {
       // Starts as true so that the unanswered result "-1 0" proves that the call itself has
       // cleared it.
       bool found = true;
       // The directory reaches the router in its full Windows form: "c:/w" is heard as C:\w.
       const int id = client.requestPluginIdForService("s", "c:/w", retry, true, &found);
       return to_string(id) + " " + to_string(found);
     },
     " cookie=1 serviceName='s' working_dir='C:\\w' startup_if_not_running=true",
     "PluginIdForServiceReplyEvent cookie=$cookie plugin_id=4 found=true", "4 1", "-1 0"},
    {"RequestValueOfNameOnPlugin",
     [](ServiceRouter_Proxy& client, RetryHandler* retry) {
       return show(client.getValueOfNameOnPlugin(4, "n", retry));
     },
     " plugin_id=4 name='n'", "ValueOfNameOnPluginEvent plugin_id=4 name='n' value='v'", "v", "<null>"},
    {"RequestLocation",
     [](ServiceRouter_Proxy& client, RetryHandler* retry) {
       const char* host = nullptr;
       int port = 0;
       // The inner parentheses make a std::string first. Without them, host + ":" would try to add
       // two pointers.
       return client.getRouterLocation(&host, &port, retry) ? host + (":" + to_string(port)) : "none";
     },
     "", "LocationEvent hostname='pc' port=80", "pc:80", "none"},
    {"NumPersistentServices",
     [](ServiceRouter_Proxy& client, RetryHandler* retry) {
       // Starts at a value that no answer contains. "-1 9" then shows that a failed call leaves
       // the total alone.
       int total = 9;
       const int persistent = client.numPersistentServices(retry, &total);
       return to_string(persistent) + " " + to_string(total);
     },
     "", "| num_persistent=2 num_total=3", "2 3", "-1 9"},
    {"GetConnectedPluginInfo",
     [](ServiceRouter_Proxy& client, RetryHandler* retry) {
       ConnectedPluginInfoList plugins;
       // The text is copied into the result while the list that holds it still exists.
       return show(client.getConnectedPluginInfo(retry, &plugins) ? plugins.data[0].exec : nullptr);
     },
     "", "| plugin_info=[{_exec='x'}]", "x", "<null>"},
    {"GetEnvironmentVariable",
     [](ServiceRouter_Proxy& client, RetryHandler* retry) {
       // It takes no handler, so the client's own gets the limit.
       client.setRetryHandler(new IdleNotifierRetryHandler(5, IdleNotifier::getGlobal()));
       // Only the tests that pass a handler change the limit: with hasty it becomes 30 ms, and
       // with null the new handler keeps its own.
       if (retry) client.retryHandler()->setLimitMs(retry->getLimitMs());
       return take(client.getEnvironmentVariable("A"));
     },
     " variable='A'", "| value='v'", "v", "<null>"},
};

class EachRequest : public RouterTest, public testing::WithParamInterface<Request> {
 protected:
  const Request& request = GetParam();
};

INSTANTIATE_TEST_SUITE_P(Router, EachRequest, testing::ValuesIn(kRequests),
                         [](const auto& test) { return test.param.name; });

// The one element expected in heard() also proves that the request was sent once and that nothing
// else went along with it.
TEST_P(EachRequest, GetsItsAnswer) {
  join();
  router.answer(request.name, request.answer);
  EXPECT_EQ(request.make(client(), nullptr), request.answered);
  EXPECT_THAT(heard(), ElementsAre(request.name + request.fields));
}

// No answer is set, so the router records the message and stays silent until the 30 ms of hasty
// are over. Running out of time must not cost the client its connection.
TEST_P(EachRequest, TimesOut) {
  join();
  EXPECT_EQ(request.make(client(), &hasty), request.unanswered);
  EXPECT_TRUE(client().isUsable());
}

// The handler hangs up instead of answering, so the first call can end only through the lost
// connection. The second call has no connection left and must give the same result as a timeout.
TEST_P(EachRequest, EndsWhenTheRouterDiesAndFailsFromThenOn) {
  join();
  router.on(request.name, [this](int plugin, const RouterMessage&) { router.hangUp(plugin); });
  EXPECT_EQ(request.make(client(), nullptr), request.unanswered);
  EXPECT_FALSE(client().isUsable());
  EXPECT_EQ(request.make(client(), nullptr), request.unanswered);
}

TEST_P(EachRequest, FailsWithoutARouter) {
  startUp({"-sr_zone", "empty"}, /*connect=*/false, /*mayLaunch=*/false);
  EXPECT_EQ(request.make(client(), &patient), request.unanswered);
}

using Requests = RouterTest;

// The same client is asked twice: first with good arguments and no router to be found, then with
// bad arguments and a router within reach. Each failure must report its own cause.
TEST_F(Requests, BadArgumentsAndAMissingRouterAreToldApart) {
  startUp({"-sr_zone", "z"}, /*connect=*/false, /*mayLaunch=*/false);
  char* errors = nullptr;
  EXPECT_EQ(client().connectPlugin("pc", 80, nullptr, &errors), -1);
  EXPECT_EQ(take(errors), "Unable to connect to ServiceRouter.");
  EXPECT_FALSE(client().shutdownRouter("m"));

  const ServiceRouterFile file(router.port(), "z");
  EXPECT_EQ(client().connectPlugin("", 80, nullptr, &errors), -1);
  EXPECT_EQ(take(errors), "Invalid host specified.");
  const char* argv[] = {""};
  EXPECT_EQ(client().launchPlugin(argv, 1, nullptr, false, nullptr, nullptr), -1);
  EXPECT_EQ(client().launchPluginCommandLine("", nullptr, false, nullptr), -1);
  // The bad arguments were refused before any attempt to connect, although a connection was
  // possible by now.
  EXPECT_FALSE(client().isConnected());
}

// The first request has cookie 1 and is given up after 30 ms. Its answer, with plugin 4, comes
// afterwards and is handled inside tell(). The second request has a cookie of its own and must
// return 5, not the 4 that belongs to cookie 1.
TEST_F(Requests, ALateAnswerIsNotTakenForTheNextOne) {
  join();
  EXPECT_EQ(client().connectPlugin("pc", 80, &hasty, nullptr), -1);
  tell("PluginConnectedEvent cookie=1 pluginID=4");
  router.answer("RequestPluginConnect", "PluginConnectedEvent cookie=$cookie pluginID=5");
  EXPECT_EQ(client().connectPlugin("pc", 80, &patient, nullptr), 5);
}

TEST_F(Requests, OrdersReachTheRouter) {
  join({"-sr_debug_format", "f"});
  EXPECT_TRUE(client().debugPlugin("p", true));
  EXPECT_TRUE(client().dumpPluginLog(4, "r", true, "t", "h", 9));
  EXPECT_TRUE(client().setPersistent(false, nullptr, nullptr));
  EXPECT_TRUE(client().shutdownRouter("bye"));
  EXPECT_FALSE(client().isPersistent());
  EXPECT_THAT(
      heard(),
      ElementsAre(
          "DebugPlugin plugin_name='p' do_debug=true debugger=null debugger_opts=null debug_format=['f']",
          "DumpPluginLog plugin_id=4 reason='r' trace=true trace_filename='t' history_dir='h' "
          "history_buf_size=9L",
          "PersistentService persistent=false", "ShutdownNow shutdown_message='bye'"));
}

// tell() returns only after the client has handled the event, so the location asked for next is
// the one that survived it.
TEST_F(Requests, AKnownLocationStays) {
  join({"-sr_connect_servicerouter_host", "given"});
  tell("LocationEvent hostname='other' port=1");
  const char* host = nullptr;
  int routerPort = 0;
  ASSERT_TRUE(client().getRouterLocation(&host, &routerPort, nullptr));
  EXPECT_STREQ(host, "given");
  EXPECT_EQ(routerPort, router.port());
}

// Only the first relative path for plugin 4 costs a request: "d:/w" with "a/../b" gives D:\w\b,
// and "c" then uses the remembered directory. A full path, a URL, a null path and the plugin
// number -1 need no directory at all, so the router hears a single question.
TEST_F(Requests, PathsAreResolvedAgainstAWorkingDirectoryThatIsAskedForOnce) {
  join();
  router.answer("RequestValueOfNameOnPlugin", "ValueOfNameOnPluginEvent plugin_id=4 name=$name value='d:/w'");
  EXPECT_EQ(take(resolvePathForPlugin(4, "a/../b", nullptr)), "D:\\w\\b");
  EXPECT_EQ(take(resolvePathForPlugin(4, "c", nullptr)), "D:\\w\\c");
  EXPECT_EQ(take(resolvePathForPlugin(5, "e:/x", nullptr)), "E:\\x");
  EXPECT_EQ(take(resolvePathForPlugin(5, "file://h/x", nullptr)), "file://h/x");
  EXPECT_EQ(take(resolvePathForPlugin(5, nullptr, nullptr)), "<null>");
  EXPECT_EQ(take(resolvePathForPlugin(-1, "c", nullptr)), take(gen_expand_path("c")));
  EXPECT_EQ(take(resolvePathForConnection(RankEndpoint::make().get(), "c", nullptr)), "c");
  EXPECT_THAT(heard(), ElementsAre("RequestValueOfNameOnPlugin plugin_id=4 name='cwd'"));
  // The answer set above names plugin 4 whatever is asked, so the question about plugin 5 stays
  // open. When hasty gives up, the path is resolved against the test's own directory.
  EXPECT_EQ(take(resolvePathForPlugin(5, "c", &hasty)), take(gen_expand_path("c")));
}

// The client answers 'cwd' with its own directory although a second resolver for that name was
// added here. 'secret' is answered too, despite the false it was made with. An unknown name and a
// null one both yield null, so the asking plugin gets a response in each case.
TEST_F(Requests, TheEarliestResolverOfANameAnswers) {
  join();
  client().addNameValueResolver(new NameValueResolver("cwd", "later", true));
  client().addNameValueResolver(new NameValueResolver("secret", "s", false));
  EXPECT_EQ(client().numPublishedResolvers(), 2);
  const std::pair<std::string, std::string> cases[] = {
      {"'cwd'", ownDir()}, {"'secret'", "'s'"}, {"'other'", "null"}, {"null", "null"}};
  for (const auto& [name, value] : cases) {
    EXPECT_THAT(
        tell("ForwardedRequestValueOfNameOnPlugin requesting_plugin_id=4 my_plugin_id=1 name=" + name),
        ElementsAre("ValueOfNameOnPluginResponseEvent requesting_plugin_id=4 plugin_id=1 name=" + name +
                    " value=" + value));
  }
}

TEST_F(Requests, OtherPersistentPluginsAreAwaitedAndReported) {
  // Before join() there is no client, and so nothing to wait for.
  EXPECT_TRUE(ServiceRouter_Proxy::waitForPersistentServicesGone(nullptr, 60000));
  join();
  // What may remain: this plugin itself, which is persistent, and one that is not. The list in all
  // adds the persistent plugins 3 and 4, which makes three in the report, of which only the two
  // others are listed.
  const std::string own = "{_persistent=true _pluginID=1} {_pluginID=2}";
  const std::string all = own + " {_persistent=true _exec='ide' _pluginID=3} {_persistent=true _pluginID=4}";
  router.answer("GetConnectedPluginInfo", "| plugin_info=[" + all + "]");
  EXPECT_FALSE(ServiceRouter_Proxy::waitForPersistentServicesGone(nullptr, 50));
  EXPECT_EQ(stderrOf([] { EXPECT_TRUE(ServiceRouter_Proxy::reportPersistentServices(nullptr)); }),
            "ERROR: 3 persistent services still alive, only 1 expected. Still connected:\n"
            "\tide, PluginId: 3, persistent: 1\n\tUnnamed, PluginId: 4, persistent: 1\n");

  // Forgets the questions asked so far, so that the count below covers the last wait alone.
  router.takeHeard();
  // Answers the first question with all plugins and then replaces itself, so that the second
  // question finds the others gone. The router calls a copy of its handler, which lets a handler
  // be replaced while it runs.
  router.on("GetConnectedPluginInfo", [=, this](int plugin, const RouterMessage& request) {
    router.send(plugin, request.packet.reply(encodeFields("plugin_info=[" + all + "]")));
    router.answer("GetConnectedPluginInfo", "| plugin_info=[" + own + "]");
  });
  EXPECT_TRUE(ServiceRouter_Proxy::waitForPersistentServicesGone(nullptr, 60000));
  // Two questions: one that still found the others and one that did not. No round trip is needed
  // first, as both have been answered already.
  EXPECT_EQ(router.takeHeard().size(), 2u);
  EXPECT_FALSE(ServiceRouter_Proxy::reportPersistentServices(nullptr));
}

// Sends the events of the table by name alone, apart from ShutdownNowEvent, and then a request for
// a direct connection that gives neither address nor port. Those that call for an answer must get
// a refusal, a null or an error, and the client must go on working.
TEST_F(Requests, NoEventWithoutItsFieldsDoesAnyHarm) {
  const RankFactory factory;
  join();
  for (const STPMessageDescriptor& event : kRouterEvents) {
    if (event.name != std::string("ShutdownNowEvent")) router.send(1, event.name);
  }
  router.send(1, "ConnectionRequestedEvent requesting_plugin_id=2 serviceRN=10 direct_connect=true");
  EXPECT_THAT(heard(), ElementsAre(HasSubstr("accept=false"), HasSubstr("value=null"),
                                   HasSubstr("Invalid arguments"), HasSubstr("accept=false")));

  // The reply without a name has the cookie 0 as well.
  router.answer("RequestServiceConnection",
                "ConnectionReplyEvent serviceName='s' wasFound=true is_shared_object=true");
  EXPECT_FALSE(client().requestServiceConnectionToPlugin("s", RankEndpoint::make().get(), 2, &patient, false,
                                                         nullptr));
  EXPECT_THAT(takeMessages(), ElementsAre("Unable to setup connection to shared object service.\n"));
}

}  // namespace
