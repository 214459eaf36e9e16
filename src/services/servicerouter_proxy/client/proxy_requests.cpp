// The requests about other plugins. The router answers each with an event, whose handler files the answer
// under the request's cookie or key.
#include <algorithm>

#include "libcxxutil/process/argument_vector.h"
#include "servicerouter_proxy/client/router_wait.h"
#include "servicerouter_proxy/client/servicerouter_proxy.h"
#include "text/compare.h"
#include "text/copy.h"
#include "text/inspect.h"

namespace {

int lastRequestCookie = 0;

int refuse(char** errors, const char* reason) {
  if (errors) *errors = gen_strdup(reason);
  return kNoPlugin;
}

// Waits until `key` has been filed and takes its entry out. The result is empty when the wait fails.
auto takeAnswer(STPSpecClass& client, RetryHandler* retry, auto& answers, const auto& key) {
  RouterWait wait(client, retry);
  wait.until([&] { return answers.contains(key); });
  return answers.extract(key);
}

}  // namespace

int ServiceRouter_Proxy::launchPlugin(const char* const* argv, int argc, RetryHandler* retry,
                                      bool client_start, char** errors, const char* working_dir) {
  if (argc <= 0 || !argv || isNullOrEmpty(argv[0]) || !ensureConnected(retry)) return kNoPlugin;
  const int cookie = ++lastRequestCookie;
  send_RequestPluginLaunch(borrowedTexts({argv, argv + argc}), cookie, client_start, working_dir,
                           /*wait=*/false, retry, nullptr);
  return waitForPluginConnected(cookie, retry, errors);
}

int ServiceRouter_Proxy::launchPluginCommandLine(const char* commandLine, RetryHandler* retry,
                                                 bool client_start, char** errors) {
  int argc = 0;
  const ArgvPtr argv(ut_split_command_line(commandLine, &argc, /*dashFirst=*/false, /*decodeEscapes=*/false));
  return launchPlugin(argv.get(), argc, retry, client_start, errors, nullptr);
}

int ServiceRouter_Proxy::connectPlugin(const char* host, int port, RetryHandler* retry, char** errors) {
  if (isNullOrEmpty(host)) return refuse(errors, "Invalid host specified.");
  if (!ensureConnected(retry)) return refuse(errors, "Unable to connect to ServiceRouter.");
  const int cookie = ++lastRequestCookie;
  send_RequestPluginConnect(host, port, cookie, /*wait=*/false, nullptr, nullptr);
  return waitForPluginConnected(cookie, retry, errors);
}

int ServiceRouter_Proxy::waitForPluginConnected(int cookie, RetryHandler* retry, char** errors) {
  const auto answer = takeAnswer(*this, retry, _launch_replies, cookie);
  if (!answer) return kNoPlugin;
  if (errors) *errors = answer.mapped().errors.release();
  return answer.mapped().pluginId;
}

void ServiceRouter_Proxy::msg_PluginConnectedEvent(int cookie, int pluginID, const char* errors) {
  _launch_replies[cookie] = {pluginID, GenPtr<char>(gen_strdup(errors))};
}

int ServiceRouter_Proxy::requestPluginIdForService(const char* serviceName, const char* working_dir,
                                                   RetryHandler* retry, bool startup_if_not_running,
                                                   bool* found) {
  const int cookie = ++lastRequestCookie;
  if (found) *found = false;
  if (!ensureConnected(retry)) return kNoPlugin;
  send_RequestPluginIdForService(cookie, serviceName, working_dir, startup_if_not_running, /*wait=*/false,
                                 retry, nullptr);
  const auto answer = takeAnswer(*this, retry, _plugin_id_replies, cookie);
  if (!answer) return kNoPlugin;
  if (found) *found = answer.mapped().found;
  return answer.mapped().pluginId;
}

void ServiceRouter_Proxy::msg_PluginIdForServiceReplyEvent(int cookie, const char* /*service_name*/,
                                                           int plugin_id, bool found) {
  _plugin_id_replies[cookie] = {plugin_id, found};
}

const char* ServiceRouter_Proxy::getValueOfNameOnPlugin(int plugin_id, const char* name,
                                                        RetryHandler* retry) {
  const PluginNameKey key{plugin_id, name};
  const auto isKnown = [&] { return _value_cache.contains(key); };
  if (!isKnown()) {
    if (!ensureConnected(retry)) return nullptr;
    STPStatus status;
    send_RequestValueOfNameOnPlugin(plugin_id, name, /*wait=*/false, retry, &status);
    if (!status.ok() || !RouterWait(*this, retry).until(isKnown)) return nullptr;
  }
  return _value_cache[key].get();
}

const char* ServiceRouter_Proxy::getPluginWorkingDir(int plugin_id, RetryHandler* retry) {
  return getValueOfNameOnPlugin(plugin_id, "cwd", retry);
}

void ServiceRouter_Proxy::msg_ValueOfNameOnPluginEvent(int plugin_id, const char* name, const char* value) {
  cacheValue(plugin_id, name, value);
}

void ServiceRouter_Proxy::cacheValue(int pluginId, const char* name, const char* value) {
  _value_cache[{pluginId, name}].reset(gen_strdup(value));
}

int ServiceRouter_Proxy::numPublishedResolvers() const {
  return static_cast<int>(std::ranges::count_if(_resolvers, &NameValueResolver::isPublished));
}

void ServiceRouter_Proxy::msg_ForwardedRequestValueOfNameOnPlugin(int requesting_plugin_id, int my_plugin_id,
                                                                  const char* name) {
  const char* value = nullptr;
  for (const auto& resolver : _resolvers) {
    if (gen_streq(resolver->getName(), name)) value = resolver->lookup(name);
  }
  send_ValueOfNameOnPluginResponseEvent(requesting_plugin_id, my_plugin_id, name, value);
}

void ServiceRouter_Proxy::send_ValueOfNameOnPluginResponseEvent(int requesting_plugin_id, int plugin_id,
                                                                const char* name, const char* value) {
  ServiceRouter_plugin_Impl::send_ValueOfNameOnPluginResponseEvent(requesting_plugin_id, plugin_id, name,
                                                                   value, /*wait=*/true, nullptr, nullptr);
}
