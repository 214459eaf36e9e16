#include "system/files/text_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <string>
#include <vector>

#include "core/copy_stream.h"
#include "core/exit.h"
#include "core/memory.h"
#include "system/files/viewpath.h"
#include "system/streams/checked_io.h"
#include "system/streams/line_reader.h"
#include "system/streams/scoped_handles.h"
#include "text/copy.h"
#include "text/inspect.h"
#include "text/path.h"
#include "text/string_array.h"

namespace {

struct Contents {
  GenPtr<char> bytes;  // with a NUL behind them; null when the file could not be read
  size_t size = 0;
};

Contents readWholeFile(const char* path, int openFlags) {
  gen_stat_record record;
  if (V_stat(path, &record) != 0) return {};
  const ScopedDescriptor file(V_open(path, O_RDONLY | openFlags));
  if (!file) return {};

  GenPtr<char> bytes(gen_alloc_array<char>(size_t{record.size} + 1));
  const int64_t size = readFully(file.get(), bytes.get(), record.size);
  if (size < 0) return {};
  // Text mode shortens the bytes in place and leaves some behind.
  bytes.get()[size] = '\0';
  return {std::move(bytes), static_cast<size_t>(size)};
}

char* readOrExit(const char* path, int openFlags) {
  Contents contents = readWholeFile(path, openFlags);
  if (contents.size == 0) gen_message_exit(kFailureExitCode, "Cannot open file '%s'\n", path);
  return contents.bytes.release();
}

int copyToStream(const char* path, const char* mode, FILE* stream) {
  const ScopedStream file(V_fopen(path, mode));
  if (!file) return -1;
  const bool copied = gen_copy_stream(file.get(), stream, -1) == 0 && !std::ferror(file.get());
  return std::fflush(stream) == 0 && copied ? 0 : -1;
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

int gen_count_lines(const char* path) {
  const ScopedStream file(V_fopen(path, "rt"));
  if (!file) return 0;
  int lines = 0;
  char last = '\n';
  char block[kFileBlockBytes];
  while (const size_t count = std::fread(block, 1, sizeof block, file.get())) {
    lines += static_cast<int>(std::count(block, block + count, '\n'));
    last = block[count - 1];
  }
  return last == '\n' ? lines : lines + 1;
}

int gen_read_file_into(const char* path, void* buffer, int length) {
  const ScopedDescriptor file(V_open(path, O_RDONLY));
  return file && length >= 0 ? static_cast<int>(readFully(file.get(), buffer, length)) : -1;
}

int gen_read_file(const char* path, char** contents, size_t* size) {
  Contents file = readWholeFile(path, 0);
  if (size) *size = file.size;
  *contents = file.bytes.release();
  return *contents ? 0 : -1;
}

char* gen_read_text_file(const char* path) { return readOrExit(path, 0); }

char* gen_read_text_file_t(const char* path) { return readOrExit(path, kOpenText); }

char* gen_read_first_line(const char* path) {
  const ScopedStream file(V_fopen(path, "rt"));
  if (!file) return nullptr;
  char* buffer = nullptr;
  int capacity = 0;
  const char* line = gen_read_line(file.get(), &buffer, &capacity);
  return gen_strdup_replace(buffer, line);  // releases the buffer
}

char* gen_read_first_line_in(const char* dir, const char* name, const char* secondName,
                             const char* fallback) {
  const GenPtr<char> path(gen_path_resolve3(dir, name, secondName));
  char* line = gen_read_first_line(path.get());
  return line ? line : gen_strdup(fallback);
}

char** gen_split_words(const char* text, int* count) {
  if (count) *count = 0;
  if (isNullOrEmpty(text)) return nullptr;

  std::vector<std::string> words;
  const char* const end = text + viewOf(text).size();
  while ((text = std::find_if_not(text, end, isSpace)) != end) {
    const char* const wordEnd = std::find_if(text, end, isSpace);
    words.emplace_back(text, wordEnd);
    text = wordEnd;
  }

  if (count) *count = static_cast<int>(words.size());
  return newTextArray(words);
}

char** gen_read_words(const char* path, int* count) {
  return gen_split_words(readWholeFile(path, 0).bytes.get(), count);
}

void gen_free_words(char** words, int count) { gen_strarray_free(&words, &count); }

int gen_file_appendf(const char* path, const char* format, ...) {
  ScopedStream file(V_fopen(path, "at"));
  if (!file) return -1;
  va_list args;
  va_start(args, format);
  const bool written = std::vfprintf(file.get(), format, args) >= 0;
  va_end(args);
  return gen_fclose(file.release()) == 0 && written ? 0 : -1;
}

int gen_copy_file_to_stream(const char* path, FILE* stream) { return copyToStream(path, "r", stream); }

int gen_copy_text_file_to_stream(const char* path, FILE* stream) { return copyToStream(path, "rt", stream); }
