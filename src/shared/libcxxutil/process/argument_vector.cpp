#include "libcxxutil/process/argument_vector.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/memory.h"
#include "core/os.h"
#include "libcxxutil/containers/asprintf.h"
#include "libcxxutil/containers/dyn_string.h"
#include "text/characters.h"
#include "text/copy.h"
#include "text/escapes.h"
#include "text/inspect.h"

namespace {

// Appends the word at `cursor` and returns its end.
const char* takeWord(const char* cursor, bool decodeEscapes, DynString* word) {
  char quote = '\0';
  while (*cursor && (quote || !gen_isblank(*cursor))) {
    if (quote ? *cursor == quote : *cursor == '"' || *cursor == '\'') {
      quote = quote ? '\0' : *cursor;
      ++cursor;
    } else if (decodeEscapes) {
      word->appendChar(gen_c_unescape_char(&cursor));
    } else {
      // A backslash keeps the next character, and a two-byte character its second byte.
      if ((cursor[0] == '\\' || os_is_ansi_lead_byte(cursor[0])) && cursor[1]) word->appendChar(*cursor++);
      word->appendChar(*cursor++);
    }
  }
  return cursor;
}

std::vector<DynString> splitWords(const char* text, bool dashFirst, bool decodeEscapes) {
  std::vector<DynString> words;
  while (!isNullOrEmpty(text)) {
    DynString word(dashFirst && words.empty() ? "-" : "");
    text = skipBlanks(takeWord(text, decodeEscapes, &word));
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

char** ut_split_command_line(const char* text, int* count, bool dashFirst, bool decodeEscapes) {
  std::vector<DynString> words = splitWords(text, dashFirst, decodeEscapes);
  char** argv = gen_alloc_array<char*>(words.size() + 1);
  std::ranges::transform(words, argv, &DynString::release);
  if (count) *count = static_cast<int>(words.size());
  return argv;
}

std::unique_ptr<StringList> ut_split_command_line_list(const char* text, bool dashFirst) {
  if (isNullOrEmpty(text)) return nullptr;
  auto list = std::make_unique<StringList>();
  for (const DynString& word : splitWords(text, dashFirst, /*decodeEscapes=*/true)) {
    list->append(word.chars());
  }
  return list;
}

char** ut_copy_argv(const char* const* argv, int count) {
  count = countArguments(argv, count);
  char** copy = gen_alloc_array<char*>(count + 1);
  std::transform(argv, argv + count, copy, gen_strdup);
  return copy;
}

void ut_free_argv(char** argv) {
  const GenPtr<char*> array(argv);
  std::for_each_n(argv, countArguments(argv), GenFree());
}

void ut_argv_insert(char*** argv, int* count, int index, const char* text) {
  const char* const texts[] = {text, nullptr};
  ut_argv_insert_all(argv, count, index, texts);
}

void ut_argv_insert_all(char*** argv, int* count, int index, const char* const* texts) {
  const int added = countArguments(texts);
  if (added == 0 || index < 0 || index > *count) return;
  const GenPtr<char*> old(std::exchange(*argv, gen_alloc_array<char*>(*count + added + 1)));
  char** slot = std::copy_n(old.get(), index, *argv);
  slot = std::transform(texts, texts + added, slot, gen_strdup);
  std::copy_n(old.get() + index, *count - index, slot);
  *count += added;
}

void ut_argv_remove(char*** argv, int* count, int index) {
  if (index < 0 || index >= *count) return;
  std::copy(*argv + index + 1, *argv + *count, *argv + index);
  (*argv)[--*count] = nullptr;
}

bool ut_argv_remove_value(char*** argv, int* count, const char* text) {
  const int index = gen_strarray_find(*argv, *count, text, /*caseSensitive=*/true);
  ut_argv_remove(argv, count, index);
  return index >= 0;
}

char* ut_argv_take_option(char*** argv, int* count, const char* name) {
  const int index = gen_strarray_find(*argv, *count - 1, name, /*caseSensitive=*/true);
  if (index < 0) return nullptr;
  char* value = gen_strdup((*argv)[index + 1]);
  ut_argv_remove(argv, count, index + 1);
  ut_argv_remove(argv, count, index);
  return value;
}

void ut_dash_prefix(char** text) {
  const GenPtr<char> old(*text);
  if (old) *text = gen_asprintf("-%s", old.get());
}
