#include "system/files/response_file.h"

#include <cstring>
#include <span>
#include <vector>

#include "core/exit.h"
#include "core/format.h"
#include "core/memory.h"
#include "system/files/temp_name.h"
#include "system/files/text_file.h"
#include "system/files/viewpath.h"
#include "system/streams/checked_io.h"
#include "system/streams/scoped_handles.h"
#include "text/characters.h"
#include "text/compare.h"
#include "text/concat.h"
#include "text/search.h"

namespace {

constexpr char kPrefix[] = "@@";
constexpr char kRemoveArgument[] = "-remove_atatfile";

// Ends each line in place, and gives those that are not empty without their leading white space.
// A NUL follows `text`.
std::vector<char*> splitLines(std::span<char> text) {
  std::vector<char*> lines;
  bool inLine = false;
  for (char& c : text) {
    if (c == '\r' || c == '\n') {
      c = '\0';
      inLine = false;
    } else if (!inLine && !gen_isspace(c)) {
      if (c) lines.push_back(&c);
      inLine = true;
    }
  }
  return lines;
}

bool writeResponseFile(const char* path, std::span<char*> arguments) {
  ScopedStream stream(V_fopen(path, "wt"));
  if (!stream) return false;
  gen_fprintf(stream.get(), "%s\n", kRemoveArgument);
  for (const char* argument : arguments) gen_fprintf(stream.get(), "%s\n", argument);
  return !std::ferror(stream.get()) && gen_fclose(stream.release()) == 0;
}

}  // namespace

char** gen_expand_response_files(char** argv, int argc, int* newArgc) {
  *newArgc = argc;
  GenPtr<char*[]> expanded;
  for (int i = 1; i < *newArgc; ++i) {
    if (!gen_strprefix(argv[i], kPrefix)) continue;
    if (char** next = gen_expand_atat(argv[i] + std::strlen(kPrefix), argv, &i, newArgc)) {
      expanded.reset(argv = next);
    }
  }
  return expanded ? expanded.release() : argv;
}

char** gen_expand_atat(const char* path, char** argv, int* index, int* argc) {
  char* contents = nullptr;  // never released: the new vector points into it
  size_t size = 0;
  if (gen_read_file(path, &contents, &size) != 0) return nullptr;
  const std::vector<char*> lines = splitLines({contents, size});

  char** const expanded = gen_alloc_array<char*>(*argc + lines.size());
  int count = 0;
  bool removeFile = false;
  const auto append = [&](std::span<char* const> arguments) {
    for (char* argument : arguments) {
      if (gen_streq(argument, kRemoveArgument)) {
        removeFile = true;
      } else {
        expanded[count++] = argument;
      }
    }
  };
  const std::span behind(argv + *index + 1, argv + *argc);
  append({argv, argv + *index});
  append(lines);
  *index = count - 1;
  append(behind);
  *argc = count;

  if (removeFile) V_unlink(path);
  return expanded;
}

void gen_make_response_file(char** argv, size_t limit) {
  size_t count = 0;
  size_t length = 0;
  for (; argv[count]; ++count) {
    if (holdsAnyOf(argv[count], "\r\n")) return;
    length += std::strlen(argv[count]) + 1;
  }
  if (count == 0 || length < limit) return;

  const GenPtr<char> path(gen_tempname_simple(nullptr, {}, "tmp"));
  if (!path) gen_message_exit(kFailureExitCode, "Can't even make a name for @@file\n");
  if (!writeResponseFile(path.get(), {argv, count})) {
    gen_message_exit(kFailureExitCode, "Can't open %s for writing\n", path.get());
  }
  argv[0] = gen_strcat2(kPrefix, path.get());
  argv[1] = nullptr;
}
