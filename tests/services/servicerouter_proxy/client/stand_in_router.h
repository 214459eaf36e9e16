#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/scoped.h"
#include "services/servicerouter_proxy/protocol/router_wire.h"
#include "system/platform/socket_layer.h"

// A service router on a port of 127.0.0.1, in a thread of its own. It negotiates, numbers its plugins from 1
// and their services from kFirstRN, brokers connections, forwards packets and honours a disconnect.
// Messages are in the notation of router_wire.h.
class StandInRouter : Pinned {
 public:
  static constexpr int kFirstRN = 10;

  // The environment variable for which a plugin can ask, without being heard, just to make a round trip.
  static constexpr char kBarrier[] = "barrier";

  using Handler = std::function<void(int plugin, const RouterMessage& message)>;

  StandInRouter();
  ~StandInRouter();

  int port() const { return _port; }

  // Replaces what the router does with the messages of that name. Handlers run in the router's thread.
  void on(const std::string& name, Handler handler);

  // A handler that sends `answer`, in which "$field" stands for that field of the request. An answer that
  // begins with "|" is the request's reply.
  void answer(const std::string& name, const std::string& answer);

  // Replaces what the router does when a plugin has sent its negotiation.
  void onNegotiation(std::function<void(int plugin)> greet);

  void send(int plugin, const std::string& message) { send(plugin, encodeEvent(message)); }
  void send(int plugin, const Packet& packet) { sendTogether(plugin, {packet}); }

  // In one write, so that the plugin finds them in one read.
  void sendTogether(int plugin, const std::vector<Packet>& packets);

  void hangUp(int plugin);

  // What has come since the last call.
  std::vector<std::string> takeHeard();

  int openConnections() const;
  int forwardedPackets() const;

 private:
  struct Plugin {
    uintptr_t socket;
    std::string input = {};
  };

  void run();
  void receive(int plugin);
  void handle(int plugin, const Packet& packet);
  void registerServices(int plugin, const RouterMessage& message);
  void requestConnection(int plugin, const RouterMessage& request);
  void passOnVerdict(int plugin, const RouterMessage& verdict);

  const SocketLayer _sockets{SocketLayer::Version::V1_1};
  mutable std::recursive_mutex _mutex;
  uintptr_t _listener;
  int _port = 0;
  bool _stopping = false;
  std::map<int, Plugin> _plugins;
  int _lastPlugin = 0;
  int _nextRN = kFirstRN;
  std::map<int, int> _owners;              // of the routing numbers
  std::map<std::string, int> _services;    // to their routing numbers
  std::map<int, RouterMessage> _requests;  // by the requester's routing number
  std::function<void(int plugin)> _greet;
  std::map<std::string, Handler> _handlers;
  std::vector<std::string> _heard;
  int _forwarded = 0;
  std::thread _thread;
};
