#include "system/platform/process_limits.h"

#include <windows.h>

#include <string>

#include "core/messages.h"
#include "core/os.h"

namespace {

constexpr size_t kLongestCommandLine = 32766;

// The name in a line's own quotes, or else up to the first blank.
std::string_view firstWord(std::string_view line) {
  if (line.starts_with('"')) return line.substr(1, line.find('"', 1) - 1);
  return line.substr(0, line.find_first_of(" \t"));
}

}  // namespace

bool programNameFits(std::string_view program) {
  const size_t length = os_ansi_character_count(program);
  if (length < MAX_PATH) return true;
  gen_error("The name of the program %s is %d characters long, more than the system takes",
            std::string(program).c_str(), static_cast<int>(length));
  return false;
}

bool commandLineFits(const char* program, std::string_view commandLine) {
  const size_t length = os_ansi_character_count(commandLine);
  if (length <= kLongestCommandLine) return true;
  gen_error("The command line of the program %s is %d characters long, more than the system takes",
            std::string(program ? program : firstWord(commandLine)).c_str(), static_cast<int>(length));
  return false;
}
