#include "system/platform/argument_quoting.h"

#include "core/os.h"

// A reader halves a run of backslashes in front of a quote, and takes each backslash else as it is.
std::string quotedArgument(std::string_view text, std::string_view quote) {
  std::string result = "\"";
  size_t backslashes = 0;
  while (!text.empty()) {
    const std::string_view character = text.substr(0, os_ansi_character_length(text));
    text.remove_prefix(character.size());
    if (character == "\"") {
      result.append(backslashes, '\\').append(quote);
      backslashes = 0;
      continue;
    }
    backslashes = character == "\\" ? backslashes + 1 : 0;
    result.append(character);
  }
  return result.append(backslashes, '\\') + '"';
}
