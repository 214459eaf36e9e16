#include "system/platform/system_path.h"

#include <windows.h>

#include <climits>
#include <string_view>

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

std::wstring wideOf(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                  static_cast<int>(wide.size())));
  return wide;
}

std::string ansiOf(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX / 4) return {};
  const int size = static_cast<int>(wide.size());
  std::string text(4 * wide.size(), '\0');
  text.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text.data(), 4 * size, nullptr, nullptr));
  return text;
}

}  // namespace

// The ANSI form of the call takes no name, and gives no answer, of MAX_PATH characters or more.
std::string systemFullPath(const char* path) {
  const std::wstring name = wideOf(path);
  if (name.empty()) return {};
  return ansiOf(answerOf<wchar_t>(
      [&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(name.c_str(), size, buffer, nullptr); }));
}

std::string systemSearchPath(const char* name, const char* extension) {
  return answerOf<char>(
      [=](char* buffer, DWORD size) { return SearchPathA(nullptr, name, extension, size, buffer, nullptr); });
}
