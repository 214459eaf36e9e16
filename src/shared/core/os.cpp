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
  return text.size() <= INT_MAX && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                                       static_cast<int>(text.size()), nullptr, 0) > 0;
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
