// A process that a router's tests need beside their own. Its first argument is its role:
//
//   serve <options>     offers the service "rank" until two connections have come and gone
//   ask <options>       asks that service through the router, and then directly
//   report <file> ...   writes its directory, its variable PLUGIN_VALUE and its arguments, after a while
//   idle                waits for the end of its input
#include <cstdio>
#include <fstream>
#include <string>

#include "core/os.h"
#include "libcxxutil/events/idle_retry_handler.h"
#include "servicerouter_proxy/client/global_proxy.h"
#include "servicerouter_proxy/event_loop/svc_event_loop.h"
#include "services/servicerouter_proxy/rank_service.h"
#include "startup/init.h"
#include "support/guarded_heap.h"
#include "system/files/full_path.h"
#include "system/files/viewpath_nodes.h"
#include "system/platform/environment.h"

namespace {

struct ServedTwice : ExitCondition {
  explicit ServedTwice(const RankFactory& served) : ExitCondition(true), factory(served) {}

  bool mayExit() override { return factory.done == 2 && globalProxy()->numServiceConnections() == 0; }
  bool mustExit(int) override { return false; }

  const RankFactory& factory;
};

void serve(int argc, char** argv) {
  const RankFactory factory;
  const ServedTwice condition(factory);
  if (!startupGlobalProxy(false, &argc, argv, nullptr, false, nullptr, false, false)) return;
  Svc_EventLoop loop;
  loop.addExitHandlerFunction([](int) { std::printf("%d services left\n", RankEndpoint::alive); });
  loop.run();
}

void ask(int argc, char** argv) {
  IdleNotifierRetryHandler retry(RetryHandler::milliseconds(60000), 100, IdleNotifier::getGlobal());
  if (!startupGlobalProxy(true, &argc, argv, nullptr, false, &retry, true, false)) return;
  ServiceRouter_Proxy& client = *globalProxy();
  for (const bool direct : {false, true}) {
    const RefPtr<RankEndpoint> service = RankEndpoint::make();
    if (!client.requestServiceConnectionToPlugin("rank", service.get(), kNoPlugin, &retry, direct, nullptr))
      return;
    std::printf("rank %d %s\n", service->askRank(&retry),
                service->transport() == client.transport() ? "through the router" : "directly");
    client.dropServiceConnection(service.get(), &retry, false);
  }
}

void report(int argc, char** argv) {
  os_sleep_ms(200);  // so that whoever does not wait for this process misses the file
  std::ofstream file(argv[2]);
  file << gen_getcwd() << ' ' << gen_getenv("PLUGIN_VALUE", "unset");
  for (int i = 3; i < argc; ++i) file << ' ' << argv[i];
}

}  // namespace

int main(int argc, char** argv) {
  useGuardedHeapOnRequest();
  gen_init(&argc, argv, 0, kViewpathOff);
  const std::string role = argv[1];
  if (role == "serve") serve(argc, argv);
  if (role == "ask") ask(argc, argv);
  if (role == "report") report(argc, argv);
  if (role == "idle") std::getchar();
  shutdownGlobalProxy(false);
}
