#include "system/platform/argument_quoting.h"

#include "core/messages.h"
#include "core/os.h"
#include "system/platform/environment.h"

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

bool argumentsArriveWhole(std::string_view program, const char* const* argv) {
  for (int position = 0; argv[position]; ++position) {
    if (os_is_whole_ansi_text(argv[position])) continue;
    gen_error("Argument %d of the program %s holds %s, which no program can receive", position,
              std::string(program).c_str(), os_broken_ansi_character());
    return false;
  }
  return true;
}

bool programNameIsWhole(std::string_view program) {
  if (os_is_whole_ansi_text(program)) return true;
  gen_error("The name of the program %s holds %s, which would start another file",
            std::string(program).c_str(), os_broken_ansi_character());
  return false;
}

bool folderNameIsWhole(std::string_view folder) {
  if (os_is_whole_ansi_text(folder)) return true;
  gen_error("The name of the folder %s holds %s, which would name another folder",
            std::string(folder).c_str(), os_broken_ansi_character());
  return false;
}

bool variableArrivesWhole(std::string_view name, std::string_view value) {
  const std::string shown(name);
  if (!isVariableName(name)) {
    gen_error("The name \"%s\" is one that no variable can have", shown.c_str());
    return false;
  }
  const char* const broken = !os_is_whole_ansi_text(name)    ? "name"
                             : !os_is_whole_ansi_text(value) ? "value"
                                                             : nullptr;
  if (!broken) return true;
  gen_error("The %s of the variable %s holds %s, which no program can receive", broken, shown.c_str(),
            os_broken_ansi_character());
  return false;
}
