// Plays a fuzz input as the peer of a direct connection.
//
// Bytes alone would hardly ever keep a packet's length right or answer the right tag. So the input is a line
// of options and then steps, each of which begins with '@' at the start of a line:
//   @B<bytes>             sends the bytes as they are
//   @P<numbers>|<body>    sends a packet; the numbers, as far as given, are its type, id, flags, depth,
//                         callContext, replyTo, srcRN and dstRN
//   @A<body>              answers the newest request that has no answer yet
//   @b  @p  @a            only queue the same
//   @D<body>              from now on, answers with this whatever no "@>" step has answered
//   @<letter>             any other is the target's own step
// A step written "@>" is played inside the notify function, if that is called when its turn comes. The drive
// function plays any step. Both return behind an answer.
//
// With the option 'L' the event log is registered.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/scoped.h"
#include "support/direct_host.h"

// Must outlive the connection. It then checks that the library is left as it was found.
class Conversation : Pinned {
 public:
  using OwnStep = std::function<void(char letter)>;

  explicit Conversation(std::string_view input);
  ~Conversation();

  std::string_view options() const { return _steps[0]; }
  DirectHost& host() { return _host; }

  void play(OwnStep ownStep);

 private:
  void playInsideCallback(bool markedOnly);
  bool playNextStep();  // true for an answer
  void queueAnswer(std::string_view body);
  void notifyLibrary() { _host.peerNotify(_host.peerNotifyArg); }
  void onNotify();

  std::vector<std::string_view> _steps;
  size_t _next = 1;
  OwnStep _ownStep;
  std::string_view _standingAnswer;
  DirectHost _host;
  std::vector<Packet> _unanswered;
};
