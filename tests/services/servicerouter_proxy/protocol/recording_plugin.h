/*
 * Turns each event that reaches the plugin into one line of text. The base class calls a private
 * msg_ override here, which hands its arguments to note(); that picks a show() overload by each
 * argument's type and appends the line to calls, which the tests compare and empty.
 */
#pragma once

#include <string>
#include <vector>

#include "servicerouter_proxy/protocol/servicerouter_plugin_impl.h"

// Notes each handler's arguments, in the notation of router_wire.h but without the fields' names.
class RecordingPlugin : public ServiceRouter_plugin_Impl {
 public:
  std::vector<std::string> calls;

 private:
  using Text = const char*;

  // Without this overload a text pointer would convert to bool and print as true. The characters
  // are copied, so the line stays valid after the event's own data is gone.
  static std::string show(Text text) { return text ? "'" + std::string(text) + "'" : "null"; }
  static std::string show(bool value) { return value ? "true" : "false"; }
  static std::string show(int value) { return std::to_string(value); }
  // Serves the elements of SRU4Array, which join() passes one by one.
  static std::string show(uint32_t value) { return std::to_string(value); }
  static std::string show(uint64_t value) { return std::to_string(value) + "L"; }
  static std::string show(SRStringArray list) { return "[" + join(list) + "]"; }
  static std::string show(SRU4Array list) { return "<" + join(list) + ">"; }

  template <typename T>
  static std::string join(ArrayRecord<T> list) {
    std::string text;
    // A count of 0 or less gives an empty text and leaves data untouched.
    for (int i = 0; i < list.count; ++i) text += (i > 0 ? " " : "") + show(list.data[i]);
    return text;
  }

  void note(const std::string& name, auto... arguments) {
    // Folds from the left, putting a blank before each value: "LocationEvent" with the arguments
    // "pc" and 80 becomes LocationEvent 'pc' 80.
    calls.push_back((name + ... + (" " + show(arguments))));
  }

  // Like the handlers below, it passes its arguments on in parameter order, which the expected
  // lines rely on.
  void msg_ConnectionDroppedEvent(int a, int b) override { note("ConnectionDroppedEvent", a, b); }
  void msg_ConnectionReplyEvent(Text a, int b, bool c, bool d, bool e, int f, int g, int h, Text i, int j,
                                Text k) override {
    note("ConnectionReplyEvent", a, b, c, d, e, f, g, h, i, j, k);
  }
  void msg_ConnectionRequestedEvent(int a, int b, int c, int d, SRStringArray e, bool f, int g,
                                    Text h) override {
    note("ConnectionRequestedEvent", a, b, c, d, e, f, g, h);
  }
  void msg_ForwardedRequestValueOfNameOnPlugin(int a, int b, Text c) override {
    note("ForwardedRequestValueOfNameOnPlugin", a, b, c);
  }
  void msg_LocationEvent(Text a, int b) override { note("LocationEvent", a, b); }
  void msg_PluginConnectedEvent(int a, int b, Text c) override { note("PluginConnectedEvent", a, b, c); }
  void msg_PluginId(int a) override { note("PluginId", a); }
  void msg_PluginIdForServiceReplyEvent(int a, Text b, int c, bool d) override {
    note("PluginIdForServiceReplyEvent", a, b, c, d);
  }
  void msg_RNBlockReservedEvent(SRU4Array a) override { note("RNBlockReservedEvent", a); }
  void msg_RequestLogDump(Text a, bool b, Text c, Text d, uint64_t e) override {
    note("RequestLogDump", a, b, c, d, e);
  }
  void msg_ShutdownNowEvent(Text a) override { note("ShutdownNowEvent", a); }
  void msg_StartLogging(bool a) override { note("StartLogging", a); }
  void msg_StartPlugin(SRStringArray a, int b, Text c, SRStringArray d) override {
    note("StartPlugin", a, b, c, d);
  }
  void msg_ValueOfNameOnPluginEvent(int a, Text b, Text c) override {
    note("ValueOfNameOnPluginEvent", a, b, c);
  }
};
