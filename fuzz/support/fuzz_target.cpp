#include "fuzz/support/fuzz_target.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/exit.h"
#include "core/format.h"
#include "core/memory.h"
#include "core/messages.h"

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
  fuzzOneInput({reinterpret_cast<const char*>(data), size});
  return 0;
}
