// Reads the input as attribute files, and checks that the tree reads back as it was written.
//
// A line "==" parts the input. The first piece holds options, and the others are the files "1.cfg", "2.cfg"
// and so on. The first file is read, and may include the rest.
//   K  size suffixes      I  integer lists      S  strings only
//   E  export the macros and read the file again
//   H  hooks with variables, commands and an include filter
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/memory_files.h"
#include "libcxxutil/attributes/attr_file.h"
#include "system/files/program_location.h"
#include "system/streams/scoped_handles.h"
#include "text/compare.h"
#include "text/copy.h"

namespace {

// A file that includes itself is easily hit upon, and following each to the reader's limit would take all
// the time.
constexpr int kMaxOpens = 16;

// A variable is a name that begins with "HOST_", and has the rest as its value. A command echoes itself.
constexpr std::string_view kVariablePrefix = "HOST_";

const char* variable(void*, const char* name) {
  return std::string_view(name).starts_with(kVariablePrefix) ? name + kVariablePrefix.size() : nullptr;
}

constexpr ParserHooks::Callbacks kCallbacks{
    .hasVariable = [](void*, const char* name) { return variable(nullptr, name) != nullptr; },
    .getVariable = variable,
    .runCommand = [](void*, const char* command) { return gen_strdup(command); },
    .includeFilter = [](void*, const char*, const char* path, int) { return !std::strstr(path, "3.cfg"); },
};

// Nothing for a tree that is too large to be worth the time.
std::optional<std::string> written(const AttrFile& file) {
  static char buffer[256 << 10];
  const ScopedStream stream(fmemopen(buffer, sizeof buffer, "w"));
  if (!file.writeTo(stream.get()) || std::fflush(stream.get()) != 0) return std::nullopt;
  const auto size = static_cast<size_t>(std::ftell(stream.get()));
  return size < sizeof buffer ? std::optional(std::string(buffer, size)) : std::nullopt;
}

void expectToReadBack(const std::string& text) {
  memoryFiles = {{"written.cfg", text}};
  memoryFileOpensLeft = 1;
  AttrFile file("written");
  file.setIntegerLists(true);
  expect(file.read("written.cfg"), "a written tree can be read");
  expect(written(file) == text, "a written tree reads back equal");
}

}  // namespace

void fuzzOneInput(std::string_view input) {
  const std::vector<std::string_view> pieces = splitAt(input, "\n==\n");
  const std::string_view options = pieces[0];
  memoryFiles.clear();
  for (size_t i = 1; i < pieces.size(); ++i) memoryFiles[std::to_string(i) + ".cfg"] = pieces[i];
  memoryFileOpensLeft = kMaxOpens;
  gen_set_progdir("C:\\tools");

  ParserHooks hooks(kCallbacks);
  AttrFile file("fuzzed", hasOption(options, 'H') ? &hooks : nullptr);
  file.setSizeSuffixes(hasOption(options, 'K'));
  file.setIntegerLists(hasOption(options, 'I'));
  file.setStringsOnly(hasOption(options, 'S'));
  file.setExportMacros(hasOption(options, 'E'));
  const bool succeeded = file.read("1.cfg");
  expect(succeeded != file.hasError(), "a read fails just when it leaves an error");
  if (hasOption(options, 'E')) file.read("1.cfg");

  // Dotted paths lose the lists and the empty groups, so only braces read back.
  if (hasOption(options, 'S')) written(file);
  file.setStringsOnly(false);
  if (const auto text = written(file)) expectToReadBack(*text);
}
