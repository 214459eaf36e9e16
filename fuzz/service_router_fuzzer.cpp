// Plays the input, as support/conversation.h describes, as the router to a negotiated ServiceRouter endpoint.
//
// The target's own steps are the plugin's three questions, so that replies are read as well, and two more:
//   @C  GetConnectedPluginInfo      @E  GetEnvironmentVariable      @S  NumPersistentServices
//   @I  reads what is queued        @X  closes the connection
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/conversation.h"
#include "fuzz/support/fuzz_target.h"
#include "servicerouter_proxy/protocol/router_schema.h"
#include "servicerouter_proxy/protocol/servicerouter_plugin_impl.h"
#include "stp_transport/transport/stp_retry_handler.h"

namespace {

// Every byte of a value goes into this, so that the sanitizer sees one that is not there.
volatile uint64_t sum = 0;

void takeOne(uint64_t number) { sum = sum + number; }
void takeOne(const char* text) { takeOne(text ? std::strlen(text) : 0); }
void takeOne(const ConnectedPluginInfo& plugin) { takeOne(plugin.exec); }

template <typename T>
void takeOne(const ArrayRecord<T>& list) {
  for (int32_t i = 0; i < list.count; ++i) takeOne(list.data[i]);
}

void take(const auto&... values) { (takeOne(values), ...); }

class Plugin : public ServiceRouter_plugin_Impl {
  using Text = const char*;

  void msg_ConnectionDroppedEvent(int a, int b) override { take(a, b); }
  void msg_ConnectionReplyEvent(Text a, int b, bool c, bool d, bool e, int f, int g, int h, Text i, int j,
                                Text k) override {
    take(a, b, c, d, e, f, g, h, i, j, k);
  }
  void msg_ConnectionRequestedEvent(int a, int b, int c, int d, SRStringArray e, bool f, int g,
                                    Text h) override {
    take(a, b, c, d, e, f, g, h);
  }
  void msg_ForwardedRequestValueOfNameOnPlugin(int a, int b, Text c) override { take(a, b, c); }
  void msg_LocationEvent(Text a, int b) override { take(a, b); }
  void msg_PluginConnectedEvent(int a, int b, Text c) override { take(a, b, c); }
  void msg_PluginId(int a) override { take(a); }
  void msg_PluginIdForServiceReplyEvent(int a, Text b, int c, bool d) override { take(a, b, c, d); }
  void msg_RNBlockReservedEvent(SRU4Array a) override { take(a); }
  void msg_RequestLogDump(Text a, bool b, Text c, Text d, uint64_t e) override { take(a, b, c, d, e); }
  void msg_ShutdownNowEvent(Text a) override { take(a); }
  void msg_StartLogging(bool a) override { take(a); }
  void msg_StartPlugin(SRStringArray a, int b, Text c, SRStringArray d) override { take(a, b, c, d); }
  void msg_ValueOfNameOnPluginEvent(int a, Text b, Text c) override { take(a, b, c); }
};

// The router goes on with its steps while the plugin waits.
class DrivingRetryHandler : public TimeoutSTPRetryHandler {
 public:
  DrivingRetryHandler(STPTransport* transport, DirectHost& router)
      : TimeoutSTPRetryHandler(transport, kLimitMs), _router(router) {}

  void waitStep() override {
    _router.onDrive();
    TimeoutSTPRetryHandler::waitStep();
  }

 private:
  static constexpr int32_t kLimitMs = 4000;

  DirectHost& _router;
};

struct RouterNegotiation {
  RouterNegotiation() {
    std::vector<std::string> names;
    for (const STPMessageDescriptor& request : kRouterRequests) names.emplace_back(request.name);
    bytes = negotiationPacket(names, 0, {std::begin(kRouterFieldNames), std::end(kRouterFieldNames)}).bytes();
  }

  std::string bytes;
};

void ask(Plugin& plugin, char question) {
  if (question == 'C') {
    ConnectedPluginInfoList plugins;
    plugin.send_GetConnectedPluginInfo(&plugins, nullptr, nullptr);
    take(plugins);
  } else if (question == 'E') {
    char* value = nullptr;
    plugin.send_GetEnvironmentVariable("PATH", &value, nullptr, nullptr);
    take(GenPtr<char>(value).get());
  } else if (question == 'S') {
    int persistent = 0;
    int total = 0;
    plugin.send_NumPersistentServices(&persistent, &total, nullptr, nullptr);
  }
}

}  // namespace

void fuzzOneInput(std::string_view input) {
  Conversation conversation(input);
  DirectHost& router = conversation.host();
  const auto transport = RefPtr<STPTransport>::adopt(new STPTransport);
  const auto plugin = RefPtr<Plugin>::adopt(new Plugin);
  router.attach(*transport);
  plugin->setTransport(transport.get(), /*localRN=*/2, /*remoteRN=*/1, /*traceId=*/0);
  plugin->setRetryHandler(new DrivingRetryHandler(transport.get(), router));
  router.send(processWide<RouterNegotiation>().bytes);
  expect(plugin->isNegotiated(), "the endpoint negotiates, whatever came before");

  conversation.play([&](char letter) {
    if (letter == 'I') transport->handleRead();
    if (letter == 'X') transport->close();
    ask(*plugin, letter);
  });
  plugin->discardHeldMessages();
}
