#include "fuzz/support/conversation.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "stp_transport/transport/call_context.h"
#include "stp_transport/transport/stp_transport.h"
#include "support/event_log_host.h"
#include "text/characters.h"

namespace {

// Enough to nest deeper than the library delivers, and too few for the host's own calls to fill the stack.
constexpr size_t kMaxSteps = 300;

Packet packetOf(std::string_view text) {
  const std::string_view numbers = text.substr(0, text.find('|'));
  Packet packet{.flags = STP_FLAG_WANTS_REPLY};
  packet.body = text.substr(std::min(numbers.size() + 1, text.size()));

  const char* position = numbers.data();
  const char* const end = position + numbers.size();
  for (int32_t* word : {&packet.type, &packet.id, &packet.flags, &packet.depth, &packet.callContext,
                        &packet.replyTo, &packet.srcRN, &packet.dstRN}) {
    position = std::from_chars(position, end, *word).ptr;
    if (position != end) ++position;
  }
  return packet;
}

}  // namespace

Conversation::Conversation(std::string_view input) : _steps(splitAt(input, "\n@")) {
  if (_steps.size() > kMaxSteps) _steps.resize(kMaxSteps);

  // One ring serves all inputs, so it also wraps around.
  const pelmar_registration_block& eventLog = processWide<EventLogHost>().block;
  pelmar_registration_block noEventLog{};
  noEventLog.version = eventLog.version;
  PELMAR_SharedLibraryRegistrationCallbackV2(hasOption(options(), 'L') ? &eventLog : &noEventLog);
}

Conversation::~Conversation() {
  expect(!STPTransport::anyExists(), "the transport ends with its connection");
  expect(messageDepth() == 0 && !hasCallContext() && !isInSend() && !isInExclusiveWait(),
         "every call has been left");
}

void Conversation::play(OwnStep ownStep) {
  _ownStep = std::move(ownStep);
  _host.onDrive = [this] { playInsideCallback(/*markedOnly=*/false); };
  _host.onNotify = [this] { onNotify(); };
  while (_next < _steps.size()) playNextStep();
}

void Conversation::playInsideCallback(bool markedOnly) {
  while (_next < _steps.size() && (!markedOnly || _steps[_next].starts_with('>'))) {
    if (playNextStep()) return;
  }
}

bool Conversation::playNextStep() {
  std::string_view step = _steps[_next++];
  if (step.starts_with('>')) step.remove_prefix(1);
  if (step.empty()) return false;
  const char letter = toUpperAscii(step[0]);
  const std::string_view text = step.substr(1);

  if (letter == 'B') {
    _host.queue(text);
  } else if (letter == 'P') {
    _host.queue(packetOf(text));
  } else if (letter == 'A' && !_unanswered.empty()) {
    queueAnswer(text);
  } else if (letter == 'D') {
    _standingAnswer = text;
  } else {
    _ownStep(step[0]);
    return false;
  }
  if (letter == step[0]) notifyLibrary();
  return letter == 'A';
}

void Conversation::queueAnswer(std::string_view body) {
  _host.queue(_unanswered.back().reply(std::string(body)));
  _unanswered.pop_back();
}

void Conversation::onNotify() {
  _host.read();
  for (Packet& packet : _host.packets()) {
    if (packet.flags & STP_FLAG_WANTS_REPLY) _unanswered.push_back(std::move(packet));
  }
  expect(_host.received.empty(), "the library sends whole packets");

  playInsideCallback(/*markedOnly=*/true);
  if (!_standingAnswer.empty() && !_unanswered.empty()) {
    queueAnswer(_standingAnswer);
    notifyLibrary();
  }
}
