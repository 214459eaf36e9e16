#include "system/platform/system_path.h"

#include <windows.h>

#include "core/messages.h"
#include "core/os.h"
#include "text/inspect.h"

namespace {

// Asks a call that, for a buffer too small, returns the size that the answer needs.
template <typename Ask>
std::wstring answerOf(Ask ask) {
  std::wstring answer(MAX_PATH, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = ask(answer.data(), static_cast<DWORD>(answer.size()));
    if (length < answer.size()) return answer.substr(0, length);
    answer.resize(length);
  }
  return {};
}

std::string exactOrEmpty(std::wstring_view name) { return exactName(name).value_or(std::string()); }

std::string searchPathFor(const char* name, const char* extension, const wchar_t* folders) {
  const std::wstring wideName = os_ansi_to_wide(viewOf(name));
  const std::wstring wideExtension = os_ansi_to_wide(viewOf(extension));
  if (wideName.empty()) return {};
  const std::wstring found = answerOf([&](wchar_t* buffer, DWORD size) {
    return SearchPathW(folders, wideName.c_str(), extension ? wideExtension.c_str() : nullptr, size, buffer,
                       nullptr);
  });
  return found.empty() ? std::string() : exactOrEmpty(found);
}

}  // namespace

std::optional<std::string> exactName(std::wstring_view name) {
  std::optional<std::string> text = os_exact_ansi(name);
  if (!text) {
    gen_error("The name %s holds a character that the code page %u lacks", os_ansi_for_message(name).c_str(),
              GetACP());
  }
  return text;
}

std::wstring systemVariable(const char* name) {
  const std::wstring wideName = os_ansi_to_wide(viewOf(name));
  if (wideName.empty()) return {};
  return answerOf(
      [&](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(wideName.c_str(), buffer, size); });
}

bool isSystemFile(const std::wstring& path) {
  const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isSystemFile(std::string_view path) { return isSystemFile(os_ansi_to_wide(path)); }

std::optional<std::string> systemCurrentDirectory() {
  const std::wstring dir =
      answerOf([](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); });
  if (dir.empty()) return std::nullopt;
  if (std::optional<std::string> exact = os_exact_ansi(dir)) return exact;
  const std::wstring shortName =
      answerOf([&](wchar_t* buffer, DWORD size) { return GetShortPathNameW(dir.c_str(), buffer, size); });
  if (std::optional<std::string> exact = os_exact_ansi(shortName); exact && !shortName.empty()) return exact;
  return exactName(dir);
}

// The ANSI form of the call takes no name, and gives no answer, of MAX_PATH characters or more.
std::wstring systemFullPath(std::wstring_view path) {
  const std::wstring name(path);
  if (name.empty()) return {};
  return answerOf(
      [&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(name.c_str(), size, buffer, nullptr); });
}

std::string systemFullPath(const char* path) {
  const std::wstring full = systemFullPath(os_ansi_to_wide(viewOf(path)));
  return full.empty() ? std::string() : exactOrEmpty(full);
}

std::string systemSearchPath(const char* name, const char* extension) {
  return searchPathFor(name, extension, nullptr);
}

std::string systemSearchPath(const char* name, const char* extension, const std::wstring& folders) {
  return folders.empty() ? std::string() : searchPathFor(name, extension, folders.c_str());
}
