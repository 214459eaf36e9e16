#include "system/platform/argument_quoting.h"

#include "core/os.h"

namespace {

size_t characterLength(std::string_view text) {
  return text.size() > 1 && os_is_ansi_lead_byte(text[0]) ? 2 : 1;
}

}  // namespace

// A reader halves a run of backslashes in front of a quote, and takes each backslash else as it is.
std::string quotedArgument(std::string_view text, std::string_view quote) {
  std::string result = "\"";
  size_t backslashes = 0;
  while (!text.empty()) {
    const std::string_view character = text.substr(0, characterLength(text));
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
