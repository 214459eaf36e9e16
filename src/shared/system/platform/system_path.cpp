#include "system/platform/system_path.h"

#include <windows.h>

#include <tuple>

#include "core/messages.h"
#include "core/os.h"
#include "system/streams/scoped_handles.h"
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

// The volume and the number of the file or folder on it.
std::optional<std::tuple<DWORD, DWORD, DWORD>> identityOf(const std::wstring& path) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const ScopedHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  // Some network file systems give every file the number 0.
  if (info.nFileIndexHigh == 0 && info.nFileIndexLow == 0) return std::nullopt;
  return std::tuple(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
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

bool isSameSystemFile(const std::wstring& a, const std::wstring& b) {
  const auto identity = identityOf(a);
  return identity && identity == identityOf(b);
}

std::wstring systemCurrentFolder() {
  return answerOf([](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); });
}

std::optional<std::string> systemCurrentDirectory() {
  const std::wstring dir = systemCurrentFolder();
  if (dir.empty()) return std::nullopt;
  if (std::optional<std::string> exact = os_exact_ansi(dir)) return exact;
  // The system makes a short name from a hash of the long one, and another folder may bear it already.
  const std::wstring shortName =
      answerOf([&](wchar_t* buffer, DWORD size) { return GetShortPathNameW(dir.c_str(), buffer, size); });
  if (std::optional<std::string> exact = os_exact_ansi(shortName);
      exact && !shortName.empty() && isSameSystemFile(shortName, dir)) {
    return exact;
  }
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
