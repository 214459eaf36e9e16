#include "system/switches/gen_switch_file.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/memory.h"
#include "core/messages.h"
#include "core/scoped.h"
#include "system/files/viewpath.h"
#include "system/platform/own_module.h"
#include "system/streams/line_reader.h"
#include "system/streams/scoped_handles.h"
#include "text/characters.h"
#include "text/numbers.h"
#include "text/path_extension.h"

namespace {

struct SwitchFile {
  bool read = false;
  std::list<SwitchFileEntry> pending_gsw_list;
};

bool isNameCharacter(int c) { return c > ' ' && c <= '~'; }

const char* skip(const char* text, bool (*belongs)(int)) {
  while (belongs(*text)) ++text;
  return text;
}

std::optional<bool> parseValue(const char* text, int lineNumber, const char* name) {
  const char* end = nullptr;
  const int64_t value = gen_strtoll(text, &end, 10);
  if (end == text) {
    gen_warning("Invalid switch value format on line %d for switch %s\n", lineNumber, name);
  } else if (value != 0 && value != 1) {
    const auto shown = static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    gen_warning("Invalid switch value %d on line %d for switch %s\n", shown, lineNumber, name);
  } else if (*skip(skip(text, isDigitAscii), gen_isspace)) {
    gen_warning("Trailing garbage after switch on line %d for switch %s\n", lineNumber, name);
  } else {
    return value == 1;
  }
  return std::nullopt;
}

std::optional<SwitchFileEntry> parseLine(const char* line, int lineNumber) {
  const char* start = skip(line, gen_isspace);
  if (!*start || *start == '#') return std::nullopt;

  const char* nameEnd = skip(start, isNameCharacter);
  if (!gen_isspace(*nameEnd)) {
    gen_warning("Invalid switch format on line %d: %s\n", lineNumber, line);
    return std::nullopt;
  }
  std::string name(start, nameEnd);
  const std::optional<bool> value = parseValue(skip(nameEnd, gen_isspace), lineNumber, name.c_str());
  if (!value) return std::nullopt;
  return SwitchFileEntry{std::move(name), *value};
}

void readEntries(std::list<SwitchFileEntry>& entries) {
  const GenPtr<char> path(gen_path_set_ext(gen_switch_module_path(), ".gsw"));
  const ScopedStream stream(V_fopen(path.get(), "rt"));
  if (!stream) return;

  char* buffer = nullptr;
  int capacity = 0;
  const ScopeExit releaseBuffer([&] { gen_free_and_null(&buffer); });
  int lineNumber = 0;
  while (const char* line = gen_read_line(stream.get(), &buffer, &capacity)) {
    if (auto entry = parseLine(line, ++lineNumber)) entries.push_back(std::move(*entry));
  }
}

}  // namespace

std::list<SwitchFileEntry>& gen_switch_read_gsw() {
  SwitchFile& file = processWide<SwitchFile>();
  if (!std::exchange(file.read, true)) readEntries(file.pending_gsw_list);
  return file.pending_gsw_list;
}
