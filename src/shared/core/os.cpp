#include "core/os.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>

uint32_t os_tick_count() { return GetTickCount(); }

uint64_t os_system_time_us() {
  constexpr uint64_t kIntervalsPerMicrosecond = 10;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return (uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime) / kIntervalsPerMicrosecond;
}

void os_sleep_ms(uint32_t milliseconds) { Sleep(milliseconds); }

bool os_is_ansi_lead_byte(char byte) { return IsDBCSLeadByte(static_cast<BYTE>(byte)); }

bool os_is_whole_ansi_text(std::string_view text) {
  CPINFO page;
  if (text.empty() || !GetCPInfo(CP_ACP, &page) || page.MaxCharSize == 1) return true;
  if (text.size() > INT_MAX) return false;
  // A child gets the text back from the system's characters. Some bytes that make none come back as they
  // were; a lead byte without its partner, a pair that is no character, bytes that are not UTF-8, and a
  // character that the page writes in two ways, do not.
  return os_wide_to_ansi(os_ansi_to_wide(text)) == text;
}

// No character takes more units than bytes.
std::wstring os_ansi_to_wide(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size));
  return wide;
}

std::string os_wide_to_ansi(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(length, '\0');
  text.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text.data(), length, nullptr, nullptr));
  return text;
}

std::optional<std::string> os_exact_ansi(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  if (wide.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(wide.size());
  // UTF-8 has every character, and takes neither the flag nor the question.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* const askDefault = utf8 ? nullptr : &usedDefault;
  const int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, askDefault);
  if (length <= 0 || usedDefault) return std::nullopt;
  std::string text(length, '\0');
  text.resize(
      WideCharToMultiByte(CP_ACP, flags, wide.data(), size, text.data(), length, nullptr, askDefault));
  // The way back also catches what no flag tells: a lone surrogate, and a character that the page writes
  // as another one.
  if (usedDefault || os_ansi_to_wide(text) != wide) return std::nullopt;
  return text;
}

std::string os_ansi_for_message(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int size = static_cast<int>(wide.size());
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* const standIn = utf8 ? nullptr : "?";
  const int length = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, standIn, nullptr);
  std::string text(length > 0 ? length : 0, '\0');
  text.resize(WideCharToMultiByte(CP_ACP, flags, wide.data(), size, text.data(), length, standIn, nullptr));
  return text;
}

const char* os_broken_ansi_character() {
  return GetACP() == CP_UTF8 ? "a broken UTF-8 character" : "a broken two-byte character";
}

size_t os_ansi_character_count(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return text.size();
  const int count = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  return count > 0 ? static_cast<size_t>(count) : text.size();
}

uint32_t os_last_error() { return GetLastError(); }

void os_set_last_error(uint32_t error) { SetLastError(error); }

std::string os_error_text(uint32_t error) {
  char text[1024];  // the system gives no text at all for a buffer that is too small
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      error, 0, text, sizeof text, nullptr);
  return {text, length};
}

void* os_thread_local_value(uint32_t index) { return TlsGetValue(index); }

void os_close_handle(void* handle) { CloseHandle(handle); }

void os_write_stderr(std::string_view text) {
  constexpr int kStandardError = 2;
  while (_write(kStandardError, text.data(), static_cast<unsigned>(text.size())) < 0 && errno == EINTR) {
  }
}
