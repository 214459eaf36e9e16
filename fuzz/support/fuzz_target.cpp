#include "fuzz/support/fuzz_target.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/exit.h"
#include "core/format.h"
#include "core/memory.h"
#include "core/messages.h"

namespace {

constexpr size_t kMaxRepeatedBytes = 20000;

std::string withRepetitions(std::string_view input) {
  std::string text;
  bool repeats = true;
  for (std::string_view piece : splitAt(input, "~~")) {
    repeats = !repeats;
    size_t count = 1;
    if (repeats) {
      const char* end = std::from_chars(piece.data(), piece.data() + piece.size(), count).ptr;
      piece.remove_prefix(std::min<size_t>(end - piece.data() + 1, piece.size()));
    }
    text += piece;
    for (; count > 1 && !piece.empty() && text.size() < kMaxRepeatedBytes; --count) text += piece;
  }
  return text;
}

}  // namespace

void expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "Expected that %s.\n", what);
  std::abort();
}

std::vector<std::string_view> splitAt(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + separator.size())) {
    pieces.push_back(text.substr(0, end));
  }
  pieces.push_back(text);
  return pieces;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gen_exit_hook = [](int) { expect(false, "no input ends the process"); };
  gen_message_hook = [](uint32_t, const char* format, va_list args) {
    const GenPtr<char> text(gen_vstrprintf(format, args));
  };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzOneInput(withRepetitions({reinterpret_cast<const char*>(data), size}));
  return 0;
}
