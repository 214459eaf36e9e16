// The client among other processes: those that it talks to, launches and waits for.
#include "libcxxutil/process/child_wait.h"
#include "router_fixture.h"
#include "servicerouter_proxy/client/still_alive_report.h"
#include "servicerouter_proxy/router_file.h"
#include "support/child_process.h"
#include "support/look_alikes.h"
#include "system/platform/process.h"
#include "system/platform/system_path.h"

namespace {

using testing::Contains;
using testing::StartsWith;

class Processes : public RouterTest {
 protected:
  // A service can be asked once it has registered its name. testing::Value() only yields true or
  // false, so a message that has not come yet leads to another try and not to a failure.
  void awaitService() {
    ASSERT_TRUE(eventually([&] {
      return testing::Value(router.takeHeard(), Contains("RegisterServiceList name_list=['rank']"));
    }));
  }

  // The request to launch a plugin that reports into the file "report".
  std::string startPlugin(const std::string& more, const std::string& lastArguments = "'c' 'd e'") const {
    // With the default this makes seven arguments, the program included.
    // APluginThatCannotBeLaunchedIsRefused shows that six are too few.
    return "StartPlugin args=['" + program + "' 'report' '" + dir.path("report") + "' 'a' 'b' " +
           lastArguments + "] cookie=3 " + more;
  }

  // The plugin sleeps before it writes, so the file may be read only after the shutdown has waited
  // for it.
  std::string awaitReport() {
    shutdownGlobalProxy(/*waitForChildren=*/true);
    return dir.read("report");
  }

  // Nothing is written to the pipe, so the process stays in getchar() until the pipe closes or it
  // is killed.
  std::unique_ptr<UTCommand> startIdleProcess() const {
    const char* argv[] = {program.c_str(), "idle"};
    auto process = std::make_unique<UTCommand>(argv, 2);
    process->setWantStdinPipe(true);
    EXPECT_TRUE(process->execute());
    return process;
  }

  const std::string program = builtFile("plugin_program.exe");
};

TEST_F(Processes, AServiceServesASecondProcessBothWaysAndThenExits) {
  // The service gets only a zone and finds the port through this file, while the second process is
  // given the port itself.
  const ServiceRouterFile file(router.port(), "z");
  ChildProcess service({program, "serve", "-sr_zone", "z"});
  awaitService();

  ChildProcess user({program, "ask", "-connect_servicerouter", port});
  EXPECT_THAT(user.finish(), ElementsAre("rank 7 through the router", "rank 7 directly"));
  EXPECT_THAT(service.finish(), ElementsAre("0 services left"));
  // Only the first of the two rounds passes through the router. The packets of the direct
  // connection do not, so the count stays at four.
  EXPECT_EQ(router.forwardedPackets(), 4) << "two negotiations, the request and its reply";
  EXPECT_TRUE(eventually([&] { return router.openConnections() == 0; }));
  EXPECT_THAT(router.takeHeard(), Contains("RequestServiceRouterDisconnect").Times(2));
}

// The two services end differently. Losing the router still lets the exit handler print its line,
// while after ShutdownNowEvent no output arrives at all, though the exit status is 0.
TEST_F(Processes, AServiceEndsWithItsRouterAndAtOnceWhenItIsTold) {
  ChildProcess abandoned({program, "serve", "-connect_servicerouter", port});
  awaitService();
  router.hangUp(1);
  EXPECT_THAT(abandoned.finish(), ElementsAre("0 services left"));

  const char* argv[] = {program.c_str(), "serve", "-connect_servicerouter", port.c_str()};
  UTCommand told(argv, 4);
  told.setCollectStdout(true);
  told.setMergeStderr(true);
  ASSERT_TRUE(told.execute());
  awaitService();
  // The second process to connect is plugin 2, as the abandoned one was plugin 1.
  router.send(2, "ShutdownNowEvent shutdown_message='go'");
  ASSERT_TRUE(told.wait(60000));
  EXPECT_EQ(told.getExitStatus(), 0);
  EXPECT_EQ(take(told.copyStdout()), "<null>");
}

TEST_F(Processes, APluginIsLaunchedInItsDirectoryAndEnvironmentWhichAreThenRestored) {
  join();
  gen_setenv("PLUGIN_VALUE", "before");
  const std::string before = ownDir();
  const std::string workingDir = dir.makeDir("w");
  // The list is read as pairs of name and value. The pair with the null name is passed over, and
  // of the two values for PLUGIN_VALUE the later one reaches the plugin. What is restored must be
  // "before", not the "one" that was set in between.
  EXPECT_THAT(tell(startPlugin("working_dir='" + workingDir +
                               "' envs=['PLUGIN_VALUE' 'one' 'NEW' 'x' null 'y' 'PLUGIN_VALUE' 'two']")),
              IsEmpty());
  EXPECT_STREQ(gen_getenv_opt("PLUGIN_VALUE"), "before");
  EXPECT_EQ(gen_getenv_opt("NEW"), nullptr);
  gen_reset_cwd();
  EXPECT_EQ(ownDir(), before);
  EXPECT_EQ(awaitReport(), workingDir + " two a b c d e");
}

TEST_F(Processes, AValueThatTheCodePageLacksACharacterOfIsRestoredWhole) {
  join();
  // Set and read back as wide characters, because a copy in the code page would lose the character
  // and restoring from it would change the value.
  _wputenv((L"PLUGIN_VALUE=" + kLikeXThenY).c_str());
  tell(startPlugin("envs=['PLUGIN_VALUE' 'one']"));
  EXPECT_EQ(systemVariable("PLUGIN_VALUE"), kLikeXThenY);
  EXPECT_EQ(awaitReport(), gen_getcwd() + std::string(" one a b c d e"));
}

TEST_F(Processes, AnOddEnvironmentIsIgnoredAndAForgottenPluginRunsOn) {
  join();
  // Three entries do not make pairs, so the whole list is dropped, and the plugin reports "unset"
  // and not "one".
  tell(startPlugin("envs=['PLUGIN_VALUE' 'one' 'odd']"));
  // The 0 must be gone afterwards: the call replaces what the set held, and the single handle left
  // is the plugin's.
  std::set<ProcessHandle> handles = {0};
  client().getLaunchedPluginHandles(&handles);
  ASSERT_EQ(handles.size(), 1u);
  // The process number is taken while the client still holds the handle, since it is needed after
  // the plugin is forgotten.
  const int pid = ut_get_process_id(*handles.begin());
  EXPECT_TRUE(client().forgetLaunchedPlugin(*handles.begin()));
  EXPECT_FALSE(client().forgetLaunchedPlugin(*handles.begin()));
  // A shutdown would not wait for a forgotten plugin, so the test watches the process itself
  // before it reads the file.
  ASSERT_TRUE(eventually([&] { return !gen_process_alive(pid); }));
  EXPECT_EQ(dir.read("report"), gen_getcwd() + std::string(" unset a b c d e"));
}

TEST_F(Processes, APluginThatCannotBeLaunchedIsRefused) {
  join();
  const std::string refusal = "StartPluginEvent cookie=3 success=false error_message=";
  const auto invalid =
      ElementsAre(refusal + "'Invalid arguments specified when attempting to launch plugin.'");
  const auto failed = ElementsAre(refusal + "'Unable to launch plugin.'");
  // This makes six arguments, one too few. The next request has enough of them, but a null among
  // them, which is refused in the same way.
  EXPECT_THAT(tell(startPlugin("", "'c'")), invalid);
  EXPECT_THAT(tell(startPlugin("", "'c' 'd' null 'f'")), invalid);
  EXPECT_THAT(tell(startPlugin("working_dir='" + dir.path("missing") + "'")), failed);
  EXPECT_THAT(
      tell("StartPlugin args=['" + dir.path("no.exe") + "' '' '' '' '' '' ''] cookie=3 envs=['NEW' 'x']"),
      failed);
  // The variable was meant for a program that could not be started, and must be taken back after a
  // failure too.
  EXPECT_EQ(gen_getenv_opt("NEW"), nullptr);
  EXPECT_EQ(awaitReport(), "");
}

TEST_F(Processes, ARouterThatStaysAliveIsAskedWhoKeepsIt) {
  // The idle process lends its number to the router, because the report depends on whether a
  // process with that number exists.
  const std::unique_ptr<UTCommand> process = startIdleProcess();
  const auto report = [&](const char* name = "svc_router") {
    return stderrOf([&] { svcRouterStillAliveCallback(process->getPid(), name); });
  };
  EXPECT_EQ(report(), "");
  join({"-sr_connect_servicerouter_host", "127.0.0.1"});
  EXPECT_EQ(report("plugin tool"), "");

  // From here on the router behaves worse step by step: it names a plugin, names none, hangs up at
  // the question, and at last hangs up at the negotiation, so that the question is never reached.
  router.answer("GetConnectedPluginInfo",
                "| plugin_info=[{_persistent=true _exec='ide' _pid=70 _pluginID=5}]");
  EXPECT_EQ(report(),
            "Plugins still connected to svc_router:\n\tPlugin: ide (PID=70), Persistent: 1, Plugin ID: 5\nI "
            "am plugin ID: 2\n");
  router.answer("GetConnectedPluginInfo", "| plugin_info=[]");
  EXPECT_EQ(report(),
            "Timed out waiting for svc_router to disconnect, but found no plugins still connected.\n");
  router.on("GetConnectedPluginInfo", [this](int plugin, const RouterMessage&) { router.hangUp(plugin); });
  EXPECT_EQ(report(), "Unable to get connected plugin info from svc_router.\n");
  router.onNegotiation([this](int plugin) { router.hangUp(plugin); });
  EXPECT_EQ(report(),
            "Unable to connect to sr_host 127.0.0.1, trying again with 127.0.0.1.\nUnable to connect to "
            "svc_router which is apparently still alive.\n");

  // The first call kills the process and the second waits for its end, so that the last report
  // finds no process with this number.
  ut_wait_for_child(process->getPid(), nullptr, 0, false, /*killIfNoExit=*/true);
  ut_wait_for_child(process->getPid(), nullptr, -1, false, false);
  EXPECT_EQ(report(), "svc_router apparently still exists, but we cannot find its PID.\n");
}

// The client of an application that does launch routers. Its "router" is a process that reports and exits.
class LaunchingClient : public ServiceRouter_Proxy {
 public:
  bool launchServiceRouter(RetryHandler*, bool) override {
    _router_process = std::make_unique<UTCommand>(command.c_str());
    return _router_process->execute() && connectTransport("127.0.0.1", port, 0);
  }

  std::string command;
  int port = 0;
};

TEST_F(Processes, AClientThatLaunchesRoutersReplacesABrokenOneAndWaitsForItsOwn) {
  StandInRouter broken;
  broken.onNegotiation([&](int plugin) { broken.hangUp(plugin); });
  // The file leads the client to the broken router first. That one hangs up during the
  // negotiation, which gives the two messages below, and only then does the client launch its own.
  const ServiceRouterFile file(broken.port(), "z");

  auto launcher = RefPtr<LaunchingClient>::adopt(new LaunchingClient);
  // The command is a single string, so both paths are quoted in case they contain blanks.
  launcher->command = '"' + program + "\" report \"" + dir.path("report") + '"';
  launcher->port = router.port();
  ArgumentList arguments({"-sr_zone", "z"});
  launcher->parseOptions(&arguments.count, arguments.data());
  EXPECT_TRUE(launcher->connectOrLaunch(nullptr));
  EXPECT_THAT(takeMessages(),
              ElementsAre(StartsWith("Negotiation with"), StartsWith("Unable to connect to existing")));
  EXPECT_FALSE(dir.exists("svc_z.lock"));

  launcher->setWaitForChildren(true);
  // Releasing the last reference destroys the client, which waits for the process it launched.
  // Without that wait the file would not be written yet, as the process sleeps first.
  launcher.reset();
  EXPECT_THAT(dir.read("report"), testing::EndsWith(" unset"));
}

}  // namespace
