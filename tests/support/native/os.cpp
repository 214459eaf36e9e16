#include "core/os.h"

#include <unistd.h>

namespace {

uint32_t lastError = 0;

}  // namespace

bool os_is_ansi_lead_byte(char) { return false; }

bool os_is_whole_ansi_text(std::string_view) { return true; }

const char* os_broken_ansi_character() { return "a broken two-byte character"; }

size_t os_ansi_character_count(std::string_view text) { return text.size(); }

uint32_t os_last_error() { return lastError; }

void os_set_last_error(uint32_t error) { lastError = error; }

void* os_thread_local_value(uint32_t) { return nullptr; }

void os_close_handle(void*) {}

void os_write_stderr(std::string_view text) { (void)!write(STDERR_FILENO, text.data(), text.size()); }
