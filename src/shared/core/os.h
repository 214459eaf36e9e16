// The few system calls that code which otherwise only computes has to make.
#pragma once

#include <cstdint>
#include <optional>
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
// The same for a text that ends in a NUL.
inline size_t os_ansi_character_length(const char* text) {
  return text[0] && text[1] && os_is_ansi_lead_byte(text[0]) ? 2 : 1;
}

// Whether the system carries `text` to a child of the same code page unchanged. Under a page whose
// characters may be longer than one byte, the two-byte pages and UTF-8, it reads a lead byte at the end as
// one with the byte that follows the text, turns a pair that is no character into one that may swallow a
// quote, and silently replaces bytes that are not UTF-8. A single-byte page keeps every byte.
bool os_is_whole_ansi_text(std::string_view text);

// `text` in the system's characters, converted from that code page, and back. Empty for a text that is longer
// than the system's calls take.
std::wstring os_ansi_to_wide(std::string_view text);
std::string os_wide_to_ansi(std::wstring_view text);

// `wide` in the code page when each of its characters has a form of its own there; nothing when the system
// would write a look-alike for one (its "best fit", which writes U+FF02 as a quote) or its default character.
std::optional<std::string> os_exact_ansi(std::wstring_view wide);

// `wide` for a message, with a '?' for each character that the code page lacks.
std::string os_ansi_for_message(std::wstring_view wide);

// What os_is_whole_ansi_text refuses, as a message names it: "a broken two-byte character", or under UTF-8
// "a broken UTF-8 character".
const char* os_broken_ansi_character();

// The characters of `text` as the system counts them once it has converted the text from that code page,
// which is how its limits on names and lines are set.
size_t os_ansi_character_count(std::string_view text);

uint32_t os_last_error();
void os_set_last_error(uint32_t error);

// The system's text with its line end; empty when it has none.
std::string os_error_text(uint32_t error);

void* os_thread_local_value(uint32_t index);

void os_close_handle(void* handle);

// Writes to descriptor 2, past the stream's buffer.
void os_write_stderr(std::string_view text);
