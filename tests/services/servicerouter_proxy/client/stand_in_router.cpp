/*
 * Plays the service router for the client's tests, over real sockets. The thread in run() accepts
 * plugins, gathers their bytes into packets and gives each packet to handle(), which forwards it,
 * greets the plugin or calls the handler registered for the message. Tests change handlers and
 * send events from their own thread at the same time, so both sides take _mutex. It is recursive
 * because handlers run with it held and themselves call send(), on() or hangUp().
 */
#include "stand_in_router.h"

#include <winsock2.h>

#include <sstream>
#include <utility>

#include "core/assertions.h"
#include "sam3flash/sam3flash.h"
#include "stp_transport/transport/socket_calls.h"

using std::to_string;

namespace {

// The routing number of the router itself. A packet for any other number is passed on to that
// number's owner.
constexpr int kRouterRN = 1;

// Replaces each "$field" by the request's text for that field. A field name ends at the next space
// or at the end of the text: with localRN=11, "remoteRN=$localRN" becomes "remoteRN=11".
std::string fillIn(std::string text, const RouterMessage& request) {
  for (size_t start = 0; (start = text.find('$', start)) != std::string::npos;) {
    const std::string field = text.substr(start + 1, text.find(' ', start) - start - 1);
    text.replace(start, field.size() + 1, request[field]);
    // Skips the inserted text, so that a "$" inside a value is not expanded in turn.
    start += request[field].size();
  }
  return text;
}

}  // namespace

StandInRouter::StandInRouter() {
  _listener = os_socket_create();
  os_socket_set_not_inherited(_listener);
  GEN_ASSERT(os_socket_bind(_listener, {SocketAddress::kLoopbackHost, 0}) && os_socket_listen(_listener, 5));
  // Binding to port 0 let the system choose a free port, so the number is known only now.
  _port = os_socket_local_address(_listener)->port;

  _greet = [this](int plugin) {
    send(plugin, routerNegotiation());
    send(plugin, "PluginId plugin_id=" + to_string(plugin));
  };
  on("RegisterServiceList", std::bind_front(&StandInRouter::registerServices, this));
  on("RequestServiceConnection", std::bind_front(&StandInRouter::requestConnection, this));
  on("ConnectionAcceptedEvent", std::bind_front(&StandInRouter::passOnVerdict, this));
  // Tells the service's owner that the other end has gone. What the dropping side calls localRN is
  // the remoteRN of the receiver.
  on("DropServiceConnection", [this](int, const RouterMessage& drop) {
    send(_owners[drop.number("serviceRN")],
         fillIn("ConnectionDroppedEvent serviceRN=$serviceRN remoteRN=$localRN", drop));
  });
  on("RequestServiceRouterDisconnect", [this](int plugin, const RouterMessage&) { hangUp(plugin); });
  // Comes last, since the thread uses the listener and the handlers set up above.
  _thread = std::thread(&StandInRouter::run, this);
}

StandInRouter::~StandInRouter() {
  {
    // The lock must be released before the join. The thread takes the same mutex before it looks
    // at _stopping and would otherwise never get there.
    const std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _thread.join();
  for (const auto& [id, plugin] : _plugins) os_socket_close(plugin.socket);
  os_socket_close(_listener);
}

void StandInRouter::on(const std::string& name, Handler handler) {
  const std::lock_guard lock(_mutex);
  _handlers[name] = std::move(handler);
}

void StandInRouter::answer(const std::string& name, const std::string& answer) {
  // The answer is copied into the handler, which runs later and in the other thread. Its fields
  // are filled in anew for each request.
  on(name, [this, answer](int plugin, const RouterMessage& request) {
    const std::string text = fillIn(answer, request);
    send(plugin,
         text.starts_with('|') ? request.packet.reply(encodeFields(text.substr(1))) : encodeEvent(text));
  });
}

void StandInRouter::onNegotiation(std::function<void(int plugin)> greet) {
  const std::lock_guard lock(_mutex);
  _greet = std::move(greet);
}

void StandInRouter::sendTogether(int plugin, const std::vector<Packet>& packets) {
  std::string bytes;
  for (const Packet& packet : packets) bytes += packet.bytes();
  const std::lock_guard lock(_mutex);
  // A plugin that has left is passed over in silence. So is plugin 0, which _owners yields for an
  // unknown routing number, as plugins are numbered from 1.
  if (_plugins.contains(plugin)) os_socket_send(_plugins.at(plugin).socket, bytes);
}

// The router's thread closes the socket, once the plugin has closed its end.
void StandInRouter::hangUp(int plugin) {
  const std::lock_guard lock(_mutex);
  // Ends only the sending direction. The plugin reads the end of the stream, while what it still
  // sends can be received here until it closes too.
  shutdown(_plugins.at(plugin).socket, SD_SEND);
}

std::vector<std::string> StandInRouter::takeHeard() {
  const std::lock_guard lock(_mutex);
  return std::exchange(_heard, {});
}

// A plugin that was hung up on still counts until the thread has seen it close its own end.
int StandInRouter::openConnections() const {
  const std::lock_guard lock(_mutex);
  return static_cast<int>(_plugins.size());
}

int StandInRouter::forwardedPackets() const {
  const std::lock_guard lock(_mutex);
  return _forwarded;
}

void StandInRouter::run() {
  for (;;) {
    // Only this thread changes the set of sockets.
    fd_set ready;
    // The set is built anew in each pass, because select() overwrites it with the sockets that are
    // ready.
    FD_ZERO(&ready);
    FD_SET(_listener, &ready);
    for (const auto& [id, plugin] : _plugins) FD_SET(plugin.socket, &ready);
    // Waits 10 ms at most and without the lock. Tests can use the router meanwhile, and _stopping
    // is noticed soon.
    timeval pause{0, 10000};
    GEN_ASSERT(select(FD_SETSIZE, &ready, nullptr, nullptr, &pause) >= 0);

    const std::lock_guard lock(_mutex);
    if (_stopping) return;
    // Goes by number and not by iterator, as receive() may erase the plugin. Accepting comes
    // afterwards, so a new socket is never looked up in a set that was built before it existed.
    for (int id = 1; id <= _lastPlugin; ++id) {
      if (_plugins.contains(id) && FD_ISSET(_plugins.at(id).socket, &ready)) receive(id);
    }
    if (FD_ISSET(_listener, &ready)) {
      const SocketHandle socket = os_socket_accept(_listener);
      os_socket_set_not_inherited(socket);
      os_socket_set_no_delay(socket);
      _plugins.emplace(++_lastPlugin, Plugin{socket});
    }
  }
}

void StandInRouter::receive(int plugin) {
  auto& [socket, input] = _plugins.at(plugin);
  char bytes[4096];
  const int count = os_socket_receive(socket, bytes);
  if (count <= 0) {
    // The references into the map end with the erase, hence the return.
    os_socket_close(socket);
    _plugins.erase(plugin);
    return;
  }
  // A packet may arrive in pieces, so unfinished bytes stay with the plugin until the next read.
  input.append(bytes, count);
  for (const Packet& packet : takePackets(input)) handle(plugin, packet);
}

void StandInRouter::handle(int plugin, const Packet& packet) {
  if (packet.dstRN != kRouterRN) {
    ++_forwarded;
    return send(_owners[packet.dstRN], packet);
  }
  if (packet.type == STP_TYPE_CONTROL) return _greet(plugin);
  if (packet.type != STP_TYPE_BINARY) return;

  const RouterMessage message(packet);
  // Answered before it is recorded, so the round trips of the tests never show up in what was
  // heard.
  if (message.text == "GetEnvironmentVariable variable='" + std::string(kBarrier) + "'")
    return send(plugin, packet.reply(""));
  _heard.push_back(message.text);
  // Works on a copy, so that a handler may replace itself. A message without a handler is recorded
  // and gets no answer, which is how tests make a request time out.
  if (const Handler handler = _handlers[message.name]) handler(plugin, message);
}

void StandInRouter::registerServices(int plugin, const RouterMessage& message) {
  const std::string& list = message["name_list"];
  // Strips the delimiters around the list. Two names registered first get "rn_list=< 10 11>".
  std::istringstream names(list.substr(1, list.size() - 2));
  std::string numbers;
  for (std::string name; names >> name; ++_nextRN) {
    _services[name] = _nextRN;
    _owners[_nextRN] = plugin;
    numbers += " " + to_string(_nextRN);
  }
  send(plugin, "RNBlockReservedEvent rn_list=<" + numbers + ">");
}

// Gives the requester a routing number and asks the service's owner for a verdict. If plugin 1
// owns service 10 and plugin 2 asks, plugin 2 gets 11, and plugin 1 hears serviceRN=10
// remoteRN=11. The request is kept under 11 until the verdict comes. A service that nobody
// registered makes at() throw.
void StandInRouter::requestConnection(int plugin, const RouterMessage& request) {
  const int serviceRN = _services.at(request["serviceName"]);
  const int localRN = _nextRN++;
  _owners[localRN] = plugin;
  _requests.emplace(localRN, request);
  send(_owners[serviceRN],
       "ConnectionRequestedEvent requesting_plugin_id=" + to_string(plugin) +
           " serviceRN=" + to_string(serviceRN) + " remoteRN=" + to_string(localRN) +
           fillIn(" name_value_pairs=$name_value_pairs direct_connect=$direct_connect "
                  "direct_connect_port=$direct_connect_port direct_connect_addr='127.0.0.1'",
                  request));
}

void StandInRouter::passOnVerdict(int plugin, const RouterMessage& verdict) {
  // Takes the request out, so a second verdict on the same number finds nothing and is ignored.
  // The verdict's remoteRN is the number the requester knows as its localRN.
  const auto request = _requests.extract(verdict.number("remoteRN"));
  if (!request) return;
  send(_owners[request.key()],
       "ConnectionReplyEvent wasFound=true plugin_id=" + to_string(plugin) +
           fillIn(" serviceName=$serviceName client_cookie=$client_cookie", request.mapped()) +
           fillIn(" localRN=$remoteRN serviceRN=$serviceRN wasAccepted=$accept", verdict));
}
