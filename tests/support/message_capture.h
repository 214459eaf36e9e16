#pragma once

#include <string>
#include <vector>

#include "core/messages.h"
#include "core/scoped.h"

// Collects what reaches the message hook while it lives, in place of printing it.
class MessageCapture : Pinned {
 public:
  // The formatted texts, without the program's name and the severity, and the code of each.
  std::vector<std::string> texts;
  std::vector<uint32_t> codes;

 private:
  static void capture(uint32_t code, const char* format, va_list args);

  static inline MessageCapture* _active = nullptr;
  ScopedValue<MessageCapture*> _activation{_active, this};
  ScopedValue<GenMessageHook> _hook{gen_message_hook, capture};
};
