// The client's message log, and the endpoints that borrow it.
#include <utility>

#include "servicerouter_proxy/client/forwarding_log.h"
#include "servicerouter_proxy/client/servicerouter_proxy.h"
#include "stp_transport/endpoint/stp_file_log.h"
#include "system/files/full_path.h"
#include "system/files/viewpath.h"
#include "text/compare.h"

void ServiceRouter_Proxy::openLog(const char* name) {
  if (gen_streq(name, "-")) {
    setLog(new TimestampedSTPStdErrLog);
    return;
  }
  const GenPtr<char> path(gen_expand_path(name));
  ScopedStream file(gen_vfopen(path.get(), "wt"));
  if (!file) return;
  setLog(new TimestampedSTPFileLog(file.get(), /*ownsFile=*/false));
  _log_file = std::move(file);
}

void ServiceRouter_Proxy::setLog(STPLog* log) {
  if (log != getLog()) replaceLog(std::unique_ptr<STPLog>(log));
  for (const RecordPtr& record : allRecords()) record->connection()->setLog(log);
}

void ServiceRouter_Proxy::msg_StartLogging(bool log_full_message) {
  replaceLog(std::make_unique<ForwardingSTPLog>(this));
  _log->setGrowable(log_full_message);
}

void ServiceRouter_Proxy::logOwnLine(const char* text) const {
  if (!_log) return;
  const STPLogLine line(*_log, this, /*sending=*/true);
  _log->append(text);
}

void ServiceRouter_Proxy::replaceLog(std::unique_ptr<STPLog> log) {
  switchLog(*this, log.get());
  for (const RecordPtr& record : allRecords()) switchLog(*record->connection(), log.get());
  _log = std::move(log);
}

void ServiceRouter_Proxy::lendLog(STPSpecClass& endpoint) const {
  if (_log && mayLogThrough(endpoint, getLog())) endpoint.setLog(getLog());
}

// Only concerns an endpoint that has the present log. Null stands for the endpoint's built-in one.
void ServiceRouter_Proxy::switchLog(STPSpecClass& endpoint, STPLog* replacement) const {
  if (!_log || (endpoint.sendLog() != getLog() && endpoint.receiveLog() != getLog())) return;
  endpoint.setLog(mayLogThrough(endpoint, replacement) ? replacement : nullptr);
}

// Every line that the client forwarded about itself would make another.
bool ServiceRouter_Proxy::mayLogThrough(const STPSpecClass& endpoint, const STPLog* log) const {
  return &endpoint != this || !dynamic_cast<const ForwardingSTPLog*>(log);
}
