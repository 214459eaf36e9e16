// The client's life.
#include "servicerouter_proxy/client/servicerouter_proxy.h"

#include <cstdio>

#include "core/format.h"
#include "core/messages.h"
#include "servicerouter_proxy/client/global_proxy.h"
#include "system/files/full_path.h"
#include "system/switches/gen_switch.h"

// Off: a variable that is set before the router has been reached is lost.
DEFINE_GSWITCH(DelaySvcRouterEnvVarPassing, true);

namespace {

bool reportAbnormalShutdown = false;

}  // namespace

void setReportAbnormalProxyShutdown(bool report) { reportAbnormalShutdown = report; }

bool ServiceRouter_Proxy::delaysEnvironment() { return gen_switch_value(&DelaySvcRouterEnvVarPassing); }

ServiceRouter_Proxy::ServiceRouter_Proxy() : _negotiator(std::make_unique<Negotiator>(*this)) {
  addNameValueResolver(new NameValueResolver("cwd", gen_getcwd(), /*published=*/true));
}

ServiceRouter_Proxy::~ServiceRouter_Proxy() {
  logOwnLine("Destroying ServiceRouter_Proxy.\n");
  _negotiator.reset();
  closeRouterTransport();
  for (Records* records : {&_incoming_connections, &_connections}) {
    while (!records->empty()) {
      const RecordPtr record = records->front();
      removeRecord(record);
      record->connection()->markConnectionDown();
    }
  }
  replaceLog(nullptr);
  _log_file.reset();

  waitForLaunchedProcesses();
  forgetGlobalProxy(this);
  if (!_shutdown_notified && reportAbnormalShutdown) {
    gen_fprintf(stderr, "%s: Abnormal servicerouter proxy shutdown.\n", gen_getprogname());
  }
}
