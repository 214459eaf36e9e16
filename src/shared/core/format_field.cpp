#include "core/format_field.h"

#include <algorithm>

void FormatOutput::put(std::string_view text) {
  _count += static_cast<int64_t>(text.size());
  if (!_output) return;
  for (const char c : text) _output(c, _user);
}

void FormatOutput::repeat(char c, int64_t times) {
  _count += std::max<int64_t>(times, 0);
  if (!_output) return;
  for (; times > 0; --times) _output(c, _user);
}

void FormatOutput::putField(const FormatConversion& conversion, std::string_view sign,
                            std::string_view prefix, std::initializer_list<FormatPiece> pieces) {
  int64_t padding = conversion.width - std::ssize(sign) - std::ssize(prefix);
  for (const FormatPiece& piece : pieces) {
    padding -= std::ssize(piece.text) + std::max<int64_t>(piece.zeros, 0);
  }

  if (!conversion.leftAlign && !conversion.zeroPad) repeat(' ', padding);
  put(sign);
  put(prefix);
  if (!conversion.leftAlign && conversion.zeroPad) repeat('0', padding);
  for (const FormatPiece& piece : pieces) {
    put(piece.text);
    repeat('0', piece.zeros);
  }
  if (conversion.leftAlign) repeat(' ', padding);
}

void FormatOutput::putText(FormatConversion conversion, std::string_view text) {
  conversion.zeroPad = false;
  putField(conversion, "", "", {{text}});
}
