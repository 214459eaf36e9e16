#include "support/message_capture.h"

#include "core/format.h"
#include "support/owned_text.h"

void MessageCapture::capture(uint32_t code, const char* format, va_list args) {
  _active->texts.push_back(take(gen_vstrprintf(format, args)));
  _active->codes.push_back(code);
}
