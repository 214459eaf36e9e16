// The few system calls that code which otherwise only computes has to make.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Milliseconds since the system started. The count wraps: compare through a signed difference.
uint32_t os_tick_count();

// Microseconds since 1601-01-01 UTC.
uint64_t os_system_time_us();

void os_sleep_ms(uint32_t milliseconds);

// Whether the byte begins a two-byte character of the system's ANSI code page, the page in which the
// system reads command lines. The second byte of such a character may be that of a backslash.
bool os_is_ansi_lead_byte(char byte);

// The bytes of the character that `text` begins with: 2 for a lead byte with a byte behind it, else 1.
inline size_t os_ansi_character_length(std::string_view text) {
  return text.size() > 1 && os_is_ansi_lead_byte(text[0]) ? 2 : 1;
}

// Whether every lead byte of `text` has a byte behind it with which it makes a character of that code page.
// The system reads a lead byte at the end as one with the byte that follows the text, and turns a pair that
// is no character into one that may swallow a quote.
bool os_is_whole_ansi_text(std::string_view text);

uint32_t os_last_error();
void os_set_last_error(uint32_t error);

// The system's text with its line end; empty when it has none.
std::string os_error_text(uint32_t error);

void* os_thread_local_value(uint32_t index);

void os_close_handle(void* handle);

// Writes to descriptor 2, past the stream's buffer.
void os_write_stderr(std::string_view text);
