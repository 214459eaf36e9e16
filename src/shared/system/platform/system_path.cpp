#include "system/platform/system_path.h"

#include <windows.h>

#include "core/os.h"
#include "text/inspect.h"

namespace {

// Asks a call that, for a buffer too small, returns the size that the answer needs.
template <typename Char, typename Ask>
std::basic_string<Char> answerOf(Ask ask) {
  std::basic_string<Char> answer(MAX_PATH, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = ask(answer.data(), static_cast<DWORD>(answer.size()));
    if (length < answer.size()) return answer.substr(0, length);
    answer.resize(length);
  }
  return {};
}

}  // namespace

// The ANSI form of the call takes no name, and gives no answer, of MAX_PATH characters or more.
std::string systemFullPath(const char* path) {
  const std::wstring name = os_ansi_to_wide(viewOf(path));
  if (name.empty()) return {};
  return os_wide_to_ansi(answerOf<wchar_t>(
      [&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(name.c_str(), size, buffer, nullptr); }));
}

std::string systemSearchPath(const char* name, const char* extension) {
  return answerOf<char>(
      [=](char* buffer, DWORD size) { return SearchPathA(nullptr, name, extension, size, buffer, nullptr); });
}
